/*
 * Builds a visitor chain from the inside out. The enabled stages are applied in a fixed order,
 * each to the result of the one before, so a later wrapper lies outside the earlier ones.
 * Printers, filters or temporaries that yield no visitor end the composition at once with an empty
 * result.
 */
#include "driver/VisitorPipeline.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "driver/VisitAction.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/AnalysisConfigVisitor.h"
#include "driver/visitors/ProgressPrinters.h"
#include "results/AnalyzableCounterVisitor.h"
#include "visitors/CompilerVectorizationReportFilter.h"
#include "visitors/FilterChain.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

namespace talvo {

VisitorPtr composeVisitorPipeline(VisitAction &Action, VisitorPtr Visitor,
                                  OutputStreams &Streams, uint32_t Stages) {
  if (Stages & ProgressPrinterStage) {
    Visitor = addProgressPrinter(std::move(Visitor), Action.tool, Streams,
                                 Action.visitConfiguration);
    if (!Visitor)
      return nullptr;
  }
  if (Stages & PrescanPrinterStage) {
    Visitor = addPrescanPrinter(std::move(Visitor), Action.tool, Streams,
                                Action.visitConfiguration);
    if (!Visitor)
      return nullptr;
  }
  // The counter becomes a sibling of the chain so far, and Action keeps its own handle on it.
  // Added before the filters, it lies inside them: Stages 3 (1 + 2) gives the filter chain around
  // the pair of visitor and counter.
  if (Stages & CounterStage) {
    Action.counter = makeVisitor<AnalyzableCounterVisitor>(Action.stats);
    Action.counter->shareLineCounts(Action.lineCounts);
    Visitor = makeMultipleVisitor({std::move(Visitor), Action.counter});
  }
  if (Stages & FilterChainStage) {
    Visitor = buildFilterChain(Action.tool, std::move(Visitor), &Streams,
                               /*DropRepeatedInvocations=*/true,
                               &Action.excludeFiltersMatched);
    if (!Visitor)
      return nullptr;
  }
  // No bit of Stages governs this filter: compiler-driven mode alone adds it, even when Stages is
  // 0.
  if (Action.visitConfiguration.compilerDrivenMode)
    Visitor = makeVisitor<CompilerVectorizationReportFilter>(
        std::move(Visitor), Action.vectorizationResults, Action.compilers,
        Streams);
  if (Stages & AnalysisConfigStage) {
    Visitor = addAnalysisConfigVisitor(
        AnalysisOptions(Action.tool.arguments).getTemporaries(), Streams,
        std::move(Visitor));
    if (!Visitor)
      return nullptr;
  }
  return Visitor;
}

} // namespace talvo
