// The actions of the rewrite subcommand: each owns the results its visitors
// fill, builds its own visitor pipeline, and after the visit prints the
// results and writes the rewritten sources.
#ifndef TALVO_DRIVER_REWRITEACTIONS_H
#define TALVO_DRIVER_REWRITEACTIONS_H

#include "autofix/RewriteReports.h"
#include "driver/VisitAction.h"
#include "support/RewriteRequest.h"

#include <memory>

namespace talvo {

class RewriteAction : public AnalysisAction {
public:
  RewriteAction(Tool &TheTool, OutputStreams &MainStreams,
                VisitConfiguration &Configuration,
                TargetCompilerCache &Compilers, std::vector<ZQCheckID> CheckIds,
                RewriteRequest Request);

  /// A failed visit ends the run: nothing is written from partial results.
  bool visit(VisitorPtr Visitor) override;
  bool isVisitFailureFatal() const override { return true; }
  std::vector<ZQCheckID> getCheckIds() override { return checkIds; }
  void finish() override {}
  /// The error texts the visit collected.
  virtual void printErrors() = 0;

protected:
  /// Errors printed through the action's own streams fail the run.
  void passErrorStatus();
  /// The filters of the user's selection around Main, and, when given, the
  /// whole-file filters around WholeFile beside it; then the progress and
  /// prescan printers.
  VisitorPtr buildPipeline(VisitorPtr Main, VisitorPtr WholeFile,
                           bool InnerLoops);
  /// The visit stopped on an error of its own; nothing is written then.
  virtual bool hasVisitErrors() const = 0;

  OutputStreams &mainStreams;
  std::vector<ZQCheckID> checkIds;
  VisitorPtr visitor;
  RewriteRequest request;
};

/// Directive insertion for every requested variant.
class DefaultParallelizationAction : public RewriteAction {
public:
  DefaultParallelizationAction(Tool &TheTool, OutputStreams &MainStreams,
                               VisitConfiguration &Configuration,
                               TargetCompilerCache &Compilers,
                               RewriteRequest Request);

  VisitorPtr createVisitor() override;
  void report() override;
  void printErrors() override;

protected:
  bool hasVisitErrors() const override { return !results.errors.empty(); }

private:
  VisitorPtr wholeFileVisitor;
  RewriteResults<ParallelizationReport> results;
  RewriteResults<ParallelizationReport> wholeFileResults;
};

/// The action of a rewrite request; empty, with an error printed, when the
/// request has none.
std::unique_ptr<VisitAction> createRewriteAction(Tool &TheTool,
                                                 OutputStreams &MainStreams,
                                                 VisitConfiguration &Configuration,
                                                 TargetCompilerCache &Compilers);

} // namespace talvo

#endif
