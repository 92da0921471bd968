// Module configurations: what the library makes of compiler command words.
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Consumes the handle: the text is copied into Out before the dispose, so the result does not
// depend on S. A null handle reads as "<null>", which keeps it apart from an empty string in a
// failed comparison.
std::string take(ZQOpaqueString *S) {
  std::string Out = S ? libzq_String_getData(S) : "<null>";
  libzq_String_dispose(S);
  return Out;
}

// Consumes the list and joins its entries with single spaces. A null list gives "<null>" and an
// empty one gives "", so the two stay distinguishable.
std::string joined(ZQOpaqueStringList *L) {
  std::string Out;
  for (unsigned I = 0, N = libzq_StringList_size(L); I < N; ++I)
    Out += (I ? " " : "") + std::string(libzq_StringList_get(L, I));
  libzq_StringList_dispose(L);
  return L ? Out : "<null>";
}

// Ties a configuration to a scope. The destructor disposes C, so an instance must not be copied,
// or the same configuration would be disposed twice.
struct Config {
  // Words is a by-value parameter, so the pointer array passed to the library is gone once
  // construction ends. Later queries therefore rely on the library not needing that array.
  explicit Config(std::vector<const char *> Words, const char *Dir = "/work")
      : C(libzq_ModuleConfig_create(Words.data(), static_cast<unsigned>(Words.size()), Dir, 0,
                                    nullptr)) {}
  ~Config() { libzq_ModuleConfig_dispose(C); }
  // The invocation is not disposed by the callers here. It is null when the words are no
  // compilation, so tests check it before querying further.
  ZQOpaqueInvocation *inv() const { return libzq_ModuleConfig_getInvocation(C); }
  // Each input handle is released by take as it is read. An invocation without inputs gives "", as
  // the "mpicxx -c" row expects.
  std::string inputs() const {
    std::string Out;
    for (unsigned I = 0; I < libzq_Invocation_getNumberOfInputs(inv()); ++I)
      Out += (I ? " " : "") + take(libzq_Invocation_getInput(inv(), I));
    return Out;
  }
  ZQOpaqueModuleConfig *C;
};

// A word that belongs to an option is not an input, even with a source suffix: "-I inc.c" leaves
// only b.cpp. The compiler name is recognised behind a path, a target prefix or a version suffix,
// and it decides the language when there are no inputs, as for "ifx -c".
TEST(ModuleConfigTest, InputsAndLanguageFromTheWords) {
  struct Case {
    std::vector<const char *> Words;
    const char *Inputs;
    int Language;
  } Cases[] = {
      {{"gcc", "-O2", "-c", "a.c", "-o", "a.o"}, "a.c", ZQLanguage_C},
      {{"/usr/bin/g++-12", "-I", "inc.c", "-c", "b.cpp"}, "b.cpp", ZQLanguage_Cxx},
      {{"clang++-19", "-x", "c++", "main.c"}, "main.c", ZQLanguage_Cxx},
      {{"gfortran", "-J", "mods", "-c", "m.F90", "u.f"}, "m.F90 u.f", ZQLanguage_Fortran},
      {{"x86_64-linux-gnu-gcc", "-DX=1", "-include", "cfg.h", "k.c"}, "k.c", ZQLanguage_C},
      {{"mpicxx", "-c"}, "", ZQLanguage_Cxx},
      {{"ifx", "-c"}, "", ZQLanguage_Fortran},
  };
  for (const Case &K : Cases) {
    Config C(K.Words);
    // An assertion is used because the checks after it query the invocation.
    ASSERT_NE(C.inv(), nullptr) << K.Words[0];
    EXPECT_EQ(C.inputs(), K.Inputs) << K.Words[0];
    EXPECT_EQ(libzq_Invocation_getLanguage(C.inv()), K.Language) << K.Words[0];
  }
}

// A source name alone is not enough, as "echo a.c" shows, and neither is a compiler name when only
// objects and libraries follow. The row without words covers an empty command.
TEST(ModuleConfigTest, NoInvocationWithoutACompilation) {
  std::vector<std::vector<const char *>> Cases = {
      {}, {"ld", "-o", "prog", "a.o"}, {"gcc", "-o", "prog", "a.o", "libx.a"}, {"echo", "a.c"}};
  for (auto &Words : Cases) {
    Config C(Words);
    EXPECT_EQ(C.inv(), nullptr) << (Words.empty() ? "" : Words[0]);
  }
}

TEST(ModuleConfigTest, ArgumentsExecutableAndDirectory) {
  Config C({"gcc", "-O3", "-ffast-math", "-march=native", "-fopenmp", "-c", "a.c"});
  // The configuration's arguments include the compiler word, while the invocation's arguments
  // start after it.
  EXPECT_EQ(joined(libzq_ModuleConfig_getArguments(C.C)),
            "gcc -O3 -ffast-math -march=native -fopenmp -c a.c");
  EXPECT_EQ(joined(libzq_Invocation_getArgs(C.inv())),
            "-O3 -ffast-math -march=native -fopenmp -c a.c");
  EXPECT_EQ(take(libzq_Invocation_getExecutable(C.inv())), "gcc");
  EXPECT_EQ(take(libzq_Invocation_getDirectory(C.inv())), "/work");
  // -fopenmp is absent from this list although the next check shows that it was seen.
  EXPECT_EQ(joined(libzq_Invocation_getOptimizationFlags(C.inv(), 7)),
            "-O3 -ffast-math -march=native");
  EXPECT_EQ(libzq_Invocation_hasOmpVectorizationOption(C.inv()), 1);
  EXPECT_EQ(libzq_Invocation_isDependency(C.inv()), 0);
  EXPECT_EQ(libzq_Invocation_providesAnyModule(C.inv()), -1);

  Config Plain({"cc", "-c", "a.c"}, nullptr);
  // With no matching option the result is a null list, not an empty one.
  EXPECT_EQ(libzq_Invocation_getOptimizationFlags(Plain.inv(), 7), nullptr);
  EXPECT_EQ(libzq_Invocation_hasOmpVectorizationOption(Plain.inv()), 0);
  EXPECT_EQ(libzq_Invocation_getDirectory(Plain.inv()), nullptr);
}

// The directory and the inputs are handed out as one handle each, which
// every request shares and which outlives the configuration.
TEST(ModuleConfigTest, DirectoryAndInputHandlesAreSharedAndOutliveTheConfig) {
  // Allocated by hand so that the configuration can be deleted in the middle of the test, while
  // handles taken from it are still held.
  auto *C = new Config({"gcc", "-c", "a.c", "b.c"}, "/work/dir");
  ZQOpaqueString *Dir = libzq_Invocation_getDirectory(C->inv());
  ZQOpaqueString *Again = libzq_Invocation_getDirectory(C->inv());
  EXPECT_EQ(Dir, Again);
  // Every request needs its own dispose, even when it returned the same pointer. Dir must stay
  // usable after this one.
  libzq_String_dispose(Again);
  ZQOpaqueString *Second = libzq_Invocation_getInput(C->inv(), 1);
  ZQOpaqueString *SecondAgain = libzq_Invocation_getInput(C->inv(), 1);
  EXPECT_EQ(Second, SecondAgain);
  libzq_String_dispose(SecondAgain);
  ZQOpaqueString *First = libzq_Invocation_getInput(C->inv(), 0);
  EXPECT_NE(Second, First);
  libzq_String_dispose(First);
  // From here on only the handles Dir and Second keep their texts alive, and take releases both
  // after reading them.
  delete C;
  EXPECT_EQ(take(Dir), "/work/dir");
  EXPECT_EQ(take(Second), "b.c");
}

// Suffixes are case-sensitive for C, where ".C" means C++. The dot in "dir.x" does not count, a
// header has no language of its own, and ".c" is a name without a suffix.
TEST(ModuleConfigTest, FileLanguages) {
  struct {
    const char *Path;
    int Language;
  } Cases[] = {{"a.c", ZQLanguage_C},         {"dir.x/a.C", ZQLanguage_Cxx},
               {"a.cc", ZQLanguage_Cxx},      {"a.F90", ZQLanguage_Fortran},
               {"a.f", ZQLanguage_Fortran},   {"a.h", ZQLanguage_Other},
               {"Makefile", ZQLanguage_Other}, {".c", ZQLanguage_Other}};
  for (auto &K : Cases)
    EXPECT_EQ(libzq_File_getLanguage(K.Path), K.Language) << K.Path;
}

} // namespace
