/*
 * Checks which flags each compiler kind is given for vectorization reports, OpenMP SIMD and
 * maximum optimization. Report flags depend on kind and version together, and when there are none
 * the result carries a reason instead. The other two depend on the kind alone. Expected flags are
 * compared in order, so reordering them in the implementation fails the tests.
 */
#include "compilers/CompilerFlags.h"
#include "compilers/TargetCompiler.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

using namespace talvo;
using llvm::VersionTuple;

namespace {

using K = SupportedCompilerKind;
using S = CompilerVersionStatus;

// Puts one blank between flags, so a whole list can be compared with a single literal.
std::string joined(llvm::ArrayRef<const char *> Flags) {
  std::string Text;
  for (const char *F : Flags)
    Text += (Text.empty() ? "" : " ") + std::string(F);
  return Text;
}

TEST(CompilerFlags, ReportFlags) {
  const char *Llvm = "-Rpass-missed=loop-vectorize "
                     "-Rpass-analysis=loop-vectorize -c "
                     "-Rpass=loop-unroll|loop-vectorize";
  const char *Gnu = "-fopt-info-vec-missed -fopt-info -c";
  // Versions sit on both sides of a limit: clang gets flags at 3.5 but not at 3.4, Apple clang at
  // 6.0 but not at 5.1, and gcc moves from -ftree-vectorizer-verbose at 4.7 to -fopt-info at 4.8.
  struct Case {
    K Kind;
    VersionTuple Version;
    const char *Flags; // null: none
    // Compared only when no flags are expected; the InRange entries on the other rows are not
    // checked.
    S Reason;
  } Cases[] = {
      {K::Clang, VersionTuple(3, 4), nullptr, S::BelowMinimum},
      {K::Clang, VersionTuple(3, 5), Llvm, S::InRange},
      {K::ClangCxx, VersionTuple(16, 0), Llvm, S::InRange},
      {K::Clang, VersionTuple(16), nullptr, S::BelowMinimum}, // no minor
      {K::ClangCl, VersionTuple(15, 0), Llvm, S::InRange},
      {K::AppleClang, VersionTuple(5, 1), nullptr, S::BelowMinimum},
      {K::AppleClangCxx, VersionTuple(6, 0), Llvm, S::InRange},
      {K::Gcc, VersionTuple(4, 7), "-ftree-vectorizer-verbose=2 -c",
       S::InRange},
      {K::Gcc, VersionTuple(4, 8), Gnu, S::InRange},
      {K::Gfortran, VersionTuple(13, 1), Gnu, S::InRange},
      {K::Gxx, VersionTuple(3, 4), nullptr, S::BelowMinimum},
      {K::Icc, VersionTuple(1), "-qopt-report=2 -qopt-report-phase=vec,loop "
                                "-qopt-report-file=stderr -c", S::InRange},
      {K::Ifx, VersionTuple(1), "-qopt-report=2 -qopt-report-file=stderr -c",
       S::InRange},
      {K::Cl, VersionTuple(19, 29), "/Qvec-report:2 /c", S::InRange},
      {K::Flang, VersionTuple(17), nullptr, S::NotApplicable},
      {K::None, VersionTuple(1), nullptr, S::NotApplicable},
      {K::Nvfortran, VersionTuple(23), nullptr, S::UnsupportedKind},
      {K::CrayFtn, VersionTuple(15), nullptr, S::UnsupportedKind},
  };
  for (const Case &C : Cases) {
    TargetCompilerInfo Info;
    Info.kind = C.Kind;
    Info.version = C.Version;
    VectorizationReportFlags Flags = getVectorizationReportFlags(Info);
    std::string Where =
        std::to_string(static_cast<int>(C.Kind)) + " " + C.Version.getAsString();
    EXPECT_EQ(Flags.available, C.Flags != nullptr) << Where;
    if (C.Flags)
      EXPECT_EQ(joined(Flags.flags), C.Flags) << Where;
    else
      EXPECT_EQ(Flags.reason, C.Reason) << Where;
  }
}

TEST(CompilerFlags, SimdAndOptimizationFlags) {
  // An empty flag and an empty list mean the kind has nothing to offer, as for nvfortran, which is
  // a known kind all the same.
  struct Case {
    K Kind;
    const char *Simd;
    std::vector<std::string> Optimization;
  } Cases[] = {
      {K::None, "", {}},
      {K::Clang, "-fopenmp-simd", {"-O3"}},
      {K::ClangCl, "/openmp:experimental", {"/O2"}},
      {K::Flang, "-fopenmp-simd", {"-O3"}},
      {K::Gfortran, "-fopenmp-simd", {"-ftree-vectorize", "-O3"}},
      {K::Ifort, "-qopenmp-simd", {"-O3"}},
      {K::Icpx, "-fiopenmp-simd", {"-O3"}},
      {K::Ifx, "-qopenmp-simd", {"-O3"}},
      {K::Cl, "/openmp:experimental", {"/O2"}},
      {K::Nvfortran, "", {}},
      {K::CrayFtn, "", {}},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(getOpenMPSimdFlag(C.Kind), C.Simd) << static_cast<int>(C.Kind);
    // A fresh list for each case, because the function appends to what it is given.
    std::vector<std::string> Args;
    appendMaxOptimizationFlags(Args, C.Kind);
    EXPECT_EQ(Args, C.Optimization) << static_cast<int>(C.Kind);
  }

  std::vector<std::string> Args = {"-O1", "-c", "a.c"};
  appendMaxOptimizationFlags(Args, K::Gcc);
  // The existing -O1 is kept and the new flags go last; gcc obeys the last -O option, so -O3 takes
  // effect.
  EXPECT_EQ(Args, (std::vector<std::string>{"-O1", "-c", "a.c",
                                            "-ftree-vectorize", "-O3"}));
}

} // namespace
