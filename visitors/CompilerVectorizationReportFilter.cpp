/*
 * Compiles each invocation for the compiler's vectorization report and uses the result to hold
 * back checks on loops already vectorized. enterInvocation gathers the statuses in the shared
 * results before it passes the event on, so they are there when visitCheck looks up a check's
 * position. What is not held back goes to the inner visitor through ComposedVisitor. Failed
 * compiles are counted on the way and summed up in endVisitation.
 */
#include "visitors/CompilerVectorizationReportFilter.h"

#include "compilers/CompilerFlags.h"
#include "compilers/ReportCompile.h"
#include "compilers/TargetCompilerCache.h"
#include "support/ArgumentFlag.h"
#include "support/FilePosition.h"
#include "support/NumberPluralizeAdapter.h"
#include "support/OutputStreams.h"
#include "support/ShellQuoting.h"
#include "support/VectorizationCheck.h"

#include "llvm/Support/FormatVariadic.h"

namespace talvo {

namespace {

/// The first position of the check, without a function name.
std::optional<FilePosition> getFirstCheckPosition(ZQOpaqueCheck *Check) {
  EngineHandle<ZQOpaquePositionList> Positions(libzq_Check_getPositions(Check),
                                               libzq_PositionList_dispose);
  if (!Positions || libzq_PositionList_size(Positions.get()) == 0)
    return std::nullopt;
  // Declared after the list, so the position is released before the list it came from.
  std::optional<EngineHandle<ZQOpaquePosition>> First;
  First.emplace(libzq_PositionList_get(Positions.get(), 0),
                libzq_Position_dispose);
  return makeFilePosition(First, "");
}

} // namespace

// True also covers invocations for which nothing was compiled: the compiler lookup had a problem
// or found nothing, or no report arguments could be built. It is therefore no promise that
// statuses exist.
bool CompilerVectorizationReportFilter::compileInvocation(
    ZQOpaqueInvocation *Invocation) {
  TargetCompilerLookup Lookup = getInvocationCompiler(*compilers, Invocation);
  if (Lookup.hasProblem || !Lookup.info)
    return true;
  std::optional<std::vector<std::string>> Args =
      buildVectorizationReportArgs(Invocation, *Lookup.info);
  if (!Args)
    return true;
  if (compileWithVectorizationReport(*Lookup.info, *Args,
                                     getInvocationDirectory(Invocation),
                                     *results, llvm::nulls()))
    return true;
  // Counted whether or not warnings are shown; with the flag off, the text below goes to the null
  // stream.
  ++results->failedCompiles;
  llvm::raw_ostream &OS = (streams->flags & Warnings) ? streams->beginWarning()
                                                      : streams->nullStream;
  OS << "the target compiler execution ended with an error. Talvo will "
        "continue the analysis, but the results might not be correct.\n"
        "Here is the target compiler command that failed:\n"
     << llvm::formatv("{0} {1}", Lookup.info->name, joinShellQuoted(*Args))
     << "\n";
  return false;
}

VisitResult
CompilerVectorizationReportFilter::enterInvocation(ZQOpaqueInvocation *&Invocation) {
  // A failed report compile costs only the filtering: the invocation is
  // still analysed, its checks pass unfiltered, and the failure is counted.
  compileInvocation(Invocation);
  return ComposedVisitor::enterInvocation(Invocation);
}

VisitResult CompilerVectorizationReportFilter::visitCheck(ZQOpaqueCheck *&Check) {
  if (!isVectorizationCheck(Check))
    return ComposedVisitor::visitCheck(Check);
  std::optional<FilePosition> Position = getFirstCheckPosition(Check);
  // Without a position there is nothing to look up, and the check is not passed on.
  if (!Position)
    return VisitResult::Continue;
  const std::vector<VectorizationStatus> *Statuses =
      results->statuses.find(*Position);
  // One position can carry several statuses, which are first combined into one. Only a combined
  // Auto holds the check back; a position with no statuses, as after a failed compile, lets it
  // through.
  if (Statuses &&
      combineVectorizationStatuses(*Statuses).status ==
          VectorizationStatus::Auto)
    return VisitResult::Continue;
  return ComposedVisitor::visitCheck(Check);
}

VisitResult CompilerVectorizationReportFilter::endVisitation() {
  // Written before the inner visitor ends, and only if something failed: a count of 3 reads "3
  // invocations", a count of 1 "1 invocation".
  if (results->failedCompiles)
    streams->log << llvm::formatv(
        "\nVectorization report unavailable for {0}: their vectorization "
        "checks were not filtered\n",
        NumberPluralizeAdapter(results->failedCompiles, "invocation",
                               "invocations"));
  return ComposedVisitor::endVisitation();
}

} // namespace talvo
