// Wraps an action's visitor in what every run needs: the progress and
// prescan printers, the counter of analysable code, the filters, and the
// visitor that hands the user's temporaries to the analysis.
#ifndef TALVO_DRIVER_VISITORPIPELINE_H
#define TALVO_DRIVER_VISITORPIPELINE_H

#include "visitors/AnalyzerVisitor.h"

namespace talvo {

class VisitAction;
struct OutputStreams;

enum PipelineStage : uint32_t {
  CounterStage = 1,
  FilterChainStage = 2,
  AnalysisConfigStage = 4,
  ProgressPrinterStage = 8,
  PrescanPrinterStage = 16,
  AllStages = 31
};

/// The outermost visitor, or empty when a stage yielded none.
VisitorPtr composeVisitorPipeline(VisitAction &Action, VisitorPtr Visitor,
                                  OutputStreams &Streams, uint32_t Stages);

} // namespace talvo

#endif
