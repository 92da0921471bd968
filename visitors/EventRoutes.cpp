/*
 * Fixes the routes once, at construction: from the root it follows passesOnTo inward until that
 * gives null, and the visitor reached becomes the target.
 */
#include "visitors/EventRoutes.h"

namespace talvo {

EventRoutes::EventRoutes(AnalyzerVisitor &Root) : Root(Root) {
  EventKindSet Handled = Root.handledEvents();
  for (size_t K = 1; K != Targets.size(); ++K) {
    auto Kind = static_cast<EngineEventKind>(K);
    if (!Handled.contains(Kind))
      continue;
    Kinds.add(Kind);
    AnalyzerVisitor *Target = &Root;
    while (AnalyzerVisitor *Inner = Target->passesOnTo(Kind))
      Target = Inner;
    Targets[K] = Target;
  }
}

} // namespace talvo
