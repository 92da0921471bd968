/*
 * Checks how a compiler's file name becomes a compiler kind and which source languages that kind
 * handles. Detection tolerates version suffixes, target prefixes and an .exe ending, while the
 * plain name match accepts exact names only. The language test then covers the listed languages
 * and the unsupported answer.
 */
#include "compilers/CompilerKind.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

using K = SupportedCompilerKind;
using L = SourceLanguage;

TEST(CompilerKind, DetectFromFileName) {
  // "aarch64-linux-gnu-g++-12" loses its version and then its target prefix, leaving "g++". By the
  // same rule "icx-cc" ends as "cc" and counts as gcc. The .exe ending may be in capitals but the
  // name may not, so "gcc.EXE" is found and "GCC.EXE" is not.
  struct Case {
    const char *Name;
    K Expected;
  } Cases[] = {
      {"gcc", K::Gcc},
      {"cc", K::Gcc},
      {"c++", K::Gxx},
      {"f95", K::Gfortran},
      {"clang-cl", K::ClangCl},
      {"crayftn", K::CrayFtn},
      {"ftnfe", K::CrayFtn},
      {"nvfortran", K::Nvfortran},
      {"GCC.EXE", K::None},
      {"gcc.EXE", K::Gcc},
      {"gfortran-12.exe", K::Gfortran},
      {"clang-cl.exe", K::ClangCl},
      {"gcc-11", K::Gcc},
      {"gcc11.2", K::Gcc},
      {"clang++-15", K::ClangCxx},
      {"clang-19", K::Clang},
      {"x86_64-linux-gnu-gcc", K::Gcc},
      {"aarch64-linux-gnu-g++-12", K::Gxx},
      {"icx-cc", K::Gcc},
      {"1.2", K::None},
      {"", K::None},
      {"f77", K::None},
      {"f90", K::None},
      {"nvc", K::None},
      {"pgcc", K::None},
      {"xlc", K::None},
      {"Gcc", K::None},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(detectCompilerKind(C.Name), C.Expected) << C.Name;
}

TEST(CompilerKind, MatchIsExact) {
  EXPECT_EQ(matchCompilerName("ifx"), K::Ifx);
  EXPECT_FALSE(matchCompilerName("gcc-12"));
  EXPECT_FALSE(matchCompilerName(""));
}

TEST(CompilerKind, Languages) {
  EXPECT_TRUE(getCompilerLanguages(K::None).empty());
  // The order of the list is part of the result: g++ puts C++ first, cl puts C first.
  EXPECT_EQ(getCompilerLanguages(K::Gxx),
            (llvm::SmallVector<L, 2>{L::Cxx, L::C}));
  EXPECT_EQ(getCompilerLanguages(K::Cl),
            (llvm::SmallVector<L, 2>{L::C, L::Cxx}));
  EXPECT_EQ(getCompilerLanguages(K::Reserved19),
            (llvm::SmallVector<L, 2>{L::C}));
  EXPECT_EQ(getCompilerLanguages(K::Nvfortran),
            (llvm::SmallVector<L, 2>{L::Fortran}));

  // Other is not reported as unsupported even for None, whose language list is empty, while C is.
  struct Case {
    K Kind;
    L Language;
    bool Unsupported;
  } Cases[] = {
      {K::Gfortran, L::C, true}, {K::Gcc, L::Cxx, true},
      {K::Gcc, L::Other, false}, {K::Gxx, L::C, false},
      {K::None, L::C, true},     {K::None, L::Other, false},
      {K::Ifx, L::Fortran, false},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(isLanguageUnsupported(C.Kind, C.Language), C.Unsupported)
        << static_cast<int>(C.Kind) << "/" << static_cast<int>(C.Language);
}

} // namespace
