/*
 * Applies fixes to checks as a visit meets them, then prints what came of it. The action hands the
 * address of its results to the visitor, which records files, edits and reports there during the
 * walk, and report() prints from the same object afterwards.
 */
#include "driver/RewriteAllAction.h"

#include "autofix/RewriteResultPrinter.h"
#include "cli/ArgumentOptions.h"
#include "cli/CheckSelection.h"
#include "cli/Tool.h"
#include "visitors/MakeVisitor.h"

namespace talvo {

VisitResult AllRewritesVisitor::enterScope(EngineHandle<ZQOpaqueScope> &Scope) {
  // Records the file the scope begins in, which need not be the input file. Without a position
  // nothing is recorded and the walk goes on.
  if (auto Where = makeFilePosition(
          EngineHandle<ZQOpaquePosition>(
              libzq_Scope_getBeginPosition(Scope.get()), libzq_Position_dispose),
          ""))
    results->addVisitedFile(Where->getPath());
  return LocationTrackVisitor::enterScope(Scope);
}

VisitResult AllRewritesVisitor::visitInputFile(llvm::StringRef Path) {
  LocationTrackVisitor::visitInputFile(Path);
  results->addVisitedFile(currentFile.value_or("<unknown>"));
  return VisitResult::Continue;
}

VisitResult AllRewritesVisitor::visitCheck(ZQOpaqueCheck *&Check) {
  AutoFixAttempt Attempt{results->rewrites.get(), fixedPositions,
                         fixedProcedures, disableComments, verbose,
                         std::nullopt};
  // The families are tried in this order and the first to yield a report ends the chain, so one
  // check adds at most one report.
  if (auto R = generateAutoFixReport<InsertImplicitNoneReport, 7>(Check, Attempt))
    results->addReport(*R);
  else if (auto R = generateAutoFixReport<ArgumentIntentReport, 8>(Check, Attempt))
    results->addReport(*R);
  else if (auto R = generateAutoFixReport<AdjustUseExprsReport, 55>(Check, Attempt))
    results->addReport(*R);
  else if (auto R = generateAutoFixReport<VariableInitializationReport, 58>(Check, Attempt))
    results->addReport(*R);
  else if (auto Report = generateLoopInterchangeReport(
          Check, results->rewrites.get(), fixedPositions, disableComments,
          verbose))
    results->addReport(*Report);
  return VisitResult::Continue;
}

RewriteAllOption::RewriteAllOption(Tool &TheTool, OutputStreams &MainStreams,
                                   VisitConfiguration &Configuration,
                                   TargetCompilerCache &Compilers,
                                   RewriteRequest Request)
    : RewriteAction(TheTool, MainStreams, Configuration, Compilers, {},
                    std::move(Request)) {}

std::vector<ZQCheckID> RewriteAllOption::getCheckIds() {
  std::vector<ZQCheckID> Ids;
  // Keeps the order of the enabled checks: with A, B and C enabled and C and A in the AutoFix set,
  // the result is A, C.
  for (ZQCheckID Id : getEnabledCheckIds(VisitationOptions(tool.arguments)))
    if (getAutoFixCheckIds().count(Id))
      Ids.push_back(Id);
  return Ids;
}

VisitorPtr RewriteAllOption::createVisitor() {
  visitor = makeVisitor<AllRewritesVisitor>(
      &results, request.CommentsDisabled, request.Verbose);
  return buildPipeline(visitor, nullptr, false);
}

void RewriteAllOption::report() {
  // Writes out the text held back so far, so that it comes before the results.
  endBuffering();
  printAllRewriteResults(results, tool.arguments, streams);
  passErrorStatus();
}

} // namespace talvo
