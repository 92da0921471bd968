// The rewrite action of loop interchange: one attempt per interchange check
// of the user's selection, and a silent second visit over the whole files
// that lists the other loops that could be interchanged.
#ifndef TALVO_DRIVER_LOOPINTERCHANGEACTION_H
#define TALVO_DRIVER_LOOPINTERCHANGEACTION_H

#include "driver/RewriteActions.h"

namespace talvo {

class LoopInterchangeAction : public RewriteAction {
public:
  LoopInterchangeAction(Tool &TheTool, OutputStreams &MainStreams,
                        VisitConfiguration &Configuration,
                        TargetCompilerCache &Compilers, RewriteRequest Request);

  VisitorPtr createVisitor() override;
  void report() override;
  void printErrors() override;

protected:
  bool hasVisitErrors() const override { return !results.errors.empty(); }

private:
  VisitorPtr interchangeVisitor;
  VisitorPtr wholeFileVisitor;
  RewriteResults<LoopInterchangeReport> results;
  RewriteResults<LoopInterchangeReport> wholeFileResults;
};

} // namespace talvo

#endif
