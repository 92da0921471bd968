/*
 * Maps a compiler kind, and for report flags its version too, to the options that switch on OpenMP
 * SIMD, high optimisation and vectorization messages. The three lookups are independent switches
 * that share no state, so a new compiler kind has to be considered in each of them. Report flags
 * come back as a result object: available() wraps a flag table, unavailable() carries the reason
 * why there is none.
 */
#include "compilers/CompilerFlags.h"

#include "compilers/TargetCompiler.h"

using namespace llvm;

namespace talvo {

namespace {

using K = SupportedCompilerKind;

const char *const LlvmReportFlags[] = {
    "-Rpass-missed=loop-vectorize", "-Rpass-analysis=loop-vectorize", "-c",
    "-Rpass=loop-unroll|loop-vectorize"};
const char *const GnuReportFlags[] = {"-fopt-info-vec-missed", "-fopt-info",
                                      "-c"};
const char *const OldGnuReportFlags[] = {"-ftree-vectorizer-verbose=2", "-c"};
const char *const IntelLegacyReportFlags[] = {
    "-qopt-report=2", "-qopt-report-phase=vec,loop",
    "-qopt-report-file=stderr", "-c"};
const char *const OneApiReportFlags[] = {"-qopt-report=2",
                                         "-qopt-report-file=stderr", "-c"};
const char *const MicrosoftReportFlags[] = {"/Qvec-report:2", "/c"};

/// Major > M, or major M with a minor of at least N; a version without a
/// minor component reaches neither threshold.
bool atLeast(const VersionTuple &V, unsigned M, unsigned N) {
  if (!V.getMinor())
    return false;
  return V.getMajor() > M || (V.getMajor() == M && *V.getMinor() >= N);
}

VectorizationReportFlags available(ArrayRef<const char *> Flags) {
  VectorizationReportFlags Result;
  Result.available = true;
  Result.flags.assign(Flags.begin(), Flags.end());
  return Result;
}

VectorizationReportFlags unavailable(CompilerVersionStatus Reason) {
  VectorizationReportFlags Result;
  Result.reason = Reason;
  return Result;
}

} // namespace

StringRef getOpenMPSimdFlag(SupportedCompilerKind Kind) {
  switch (Kind) {
  case K::Clang:
  case K::ClangCxx:
  case K::AppleClang:
  case K::AppleClangCxx:
  case K::Flang:
  case K::Gcc:
  case K::Gxx:
  case K::Gfortran:
    return "-fopenmp-simd";
  case K::ClangCl:
  case K::Cl:
    return "/openmp:experimental";
  case K::Icc:
  case K::Icpc:
  case K::Ifort:
  case K::Ifx:
    return "-qopenmp-simd";
  case K::Icx:
  case K::Icpx:
    return "-fiopenmp-simd";
  default:
    // The empty text means no flag for this kind; added unchecked it would become an empty
    // argument.
    return "";
  }
}

void appendMaxOptimizationFlags(std::vector<std::string> &Args,
                                SupportedCompilerKind Kind) {
  switch (Kind) {
  case K::Gcc:
  case K::Gxx:
  case K::Gfortran:
    Args.push_back("-ftree-vectorize");
    Args.push_back("-O3");
    return;
  case K::ClangCl:
  case K::Cl:
    Args.push_back("/O2");
    return;
  // A kind must be listed here to get no flag at all: the default below gives -O3 to whatever is
  // not named.
  case K::None:
  case K::Reserved17:
  case K::CrayFtn:
  case K::Reserved19:
  case K::Reserved20:
  case K::Nvfortran:
    return;
  default:
    Args.push_back("-O3");
    return;
  }
}

VectorizationReportFlags
getVectorizationReportFlags(const TargetCompilerInfo &Info) {
  const VersionTuple &V = Info.version;
  switch (Info.kind) {
  case K::Clang:
  case K::ClangCxx:
  case K::ClangCl:
    // Version 3.4 is refused, while 3.5 and 4.0 pass. ClangCl takes the LLVM spelling here
    // although the other two functions give it the slash form.
    if (atLeast(V, 3, 5))
      return available(LlvmReportFlags);
    return unavailable(CompilerVersionStatus::BelowMinimum);
  case K::AppleClang:
  case K::AppleClangCxx:
    // Apple numbers its Clang releases separately, so the 3.5 threshold does not apply; the major
    // number alone decides, and a version without a minor component can pass.
    if (V.getMajor() >= 6)
      return available(LlvmReportFlags);
    return unavailable(CompilerVersionStatus::BelowMinimum);
  case K::Gcc:
  case K::Gxx:
  case K::Gfortran:
    // Version 4.8 gets the -fopt-info flags, 4.7 falls through to the older verbose option, and
    // 3.4 is below the minimum.
    if (atLeast(V, 4, 8))
      return available(GnuReportFlags);
    if (V.getMajor() >= 4)
      return available(OldGnuReportFlags);
    return unavailable(CompilerVersionStatus::BelowMinimum);
  case K::Icc:
  case K::Icpc:
  case K::Ifort:
    return available(IntelLegacyReportFlags);
  case K::Icx:
  case K::Icpx:
  case K::Ifx:
    return available(OneApiReportFlags);
  case K::Cl:
    return available(MicrosoftReportFlags);
  case K::None:
  case K::Flang:
    return unavailable(CompilerVersionStatus::NotApplicable);
  default:
    return unavailable(CompilerVersionStatus::UnsupportedKind);
  }
}

} // namespace talvo
