/*
 * Runs two visitors of the same type for one rewrite request, each with its own result set, and
 * prints both sets together. buildPipeline() joins them, and report() may run only after the visit
 * has filled the sets.
 */
#include "driver/LoopInterchangeAction.h"

#include "autofix/LoopInterchangeFix.h"
#include "autofix/RewriteResultMessages.h"
#include "autofix/RewriteResultPrinter.h"
#include "cli/Tool.h"
#include "visitors/MakeVisitor.h"

namespace talvo {

LoopInterchangeAction::LoopInterchangeAction(Tool &TheTool,
                                             OutputStreams &MainStreams,
                                             VisitConfiguration &Configuration,
                                             TargetCompilerCache &Compilers,
                                             RewriteRequest Request)
    : RewriteAction(TheTool, MainStreams, Configuration, Compilers, {35},
                    std::move(Request)) {}

VisitorPtr LoopInterchangeAction::createVisitor() {
  interchangeVisitor = makeVisitor<LoopInterchangeVisitor>(request, &results);
  wholeFileVisitor =
      makeVisitor<LoopInterchangeVisitor>(request, &wholeFileResults);
  return buildPipeline(interchangeVisitor, wholeFileVisitor, false);
}

// Covers the errors of the first result set; those in wholeFileResults are not printed here, nor
// does hasVisitErrors() count them.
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
