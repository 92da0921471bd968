/*
 * Runs the loop interchange fix through two filter chains in one visit and prints both outcomes.
 * createVisitor builds two LoopInterchangeVisitors from the same request, each filling its own
 * result set, and joins them into one visitor wrapped by the progress and prescan printers. report
 * reads both sets, so it belongs after the visit.
 */
#include "autofix/LoopInterchangeAction.h"

#include "autofix/LoopInterchangeFix.h"
#include "autofix/RewriteFilterChain.h"
#include "autofix/RewriteResultMessages.h"
#include "autofix/RewriteResultPrinter.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/MultipleVisitor.h"
#include "driver/visitors/ProgressPrinters.h"

namespace talvo {

LoopInterchangeAction::LoopInterchangeAction(Tool &TheTool,
                                             OutputStreams &MainStreams,
                                             VisitConfiguration &Configuration,
                                             TargetCompilerCache &Compilers,
                                             RewriteRequest Request)
    : RewriteAction(TheTool, MainStreams, Configuration, Compilers, {35},
                    std::move(Request)) {}

VisitorPtr LoopInterchangeAction::createVisitor() {
  VisitationOptions Options(tool.arguments);
  bool GodMode = tool.arguments.hasGodMode();
  // Each visitor copies the request but keeps a raw pointer to its result set, so the sets must
  // outlive the visitors. Positions already fixed are tracked per visitor, so an attempt in one
  // does not suppress the same attempt in the other.
  interchangeVisitor = std::make_shared<LoopInterchangeVisitor>(request, &results);
  wholeFileVisitor =
      std::make_shared<LoopInterchangeVisitor>(request, &wholeFileResults);
  VisitorPtr Main = buildRewriteFilterChain(
      interchangeVisitor, Options.getInputFilters(), Options.getExcludeFilters(),
      streams, GodMode, false, Options.analyzesIncludedFiles());
  VisitorPtr WholeFile = buildWholeFileFilterChain(
      tool, wholeFileVisitor, getSilentOutputStreams(), false);
  // Tested before joining, so a chain that came back null ends the setup here.
  if (!Main || !WholeFile)
    return nullptr;
  VisitorPtr Joined = makeMultipleVisitor({Main, WholeFile}, StopMode::WhenAny);
  Joined = addProgressPrinter(std::move(Joined), tool, streams,
                              visitConfiguration);
  if (!Joined)
    return nullptr;
  return addPrescanPrinter(std::move(Joined), tool, streams,
                           visitConfiguration);
}

void LoopInterchangeAction::printErrors() {
  printRewriteErrors(streams, results.errors);
}

void LoopInterchangeAction::report() {
  endBuffering();
  printErrors();
  printRewriteResults(results, wholeFileResults, tool.arguments, streams);
  passErrorStatus();
}

} // namespace talvo
