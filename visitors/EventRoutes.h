// Where each kind of library event enters a tree of visitors: at the
// outermost visitor that acts on it, past the decorators that would only
// pass it on. A kind no visitor acts on has no route, and the visit leaves
// its events out.
#ifndef TALVO_VISITORS_EVENTROUTES_H
#define TALVO_VISITORS_EVENTROUTES_H

#include "visitors/AnalyzerVisitor.h"

#include <array>

namespace talvo {

class EventRoutes {
public:
  /// The tree must not change while the routes are used.
  explicit EventRoutes(AnalyzerVisitor &Root);

  AnalyzerVisitor &root() const { return Root; }
  /// The visitor that takes the events of the kind, or null.
  AnalyzerVisitor *target(EngineEventKind Kind) const {
    return Targets[static_cast<size_t>(Kind)];
  }
  /// The kinds that have a route.
  EventKindSet kinds() const { return Kinds; }

private:
  AnalyzerVisitor &Root;
  EventKindSet Kinds;
  std::array<AnalyzerVisitor *,
             static_cast<size_t>(EngineEventKind::FileParse) + 1>
      Targets{};
};

} // namespace talvo

namespace lzq {

/// The callbacks of libzq_Project_visitEvents when userData is a
/// talvo::EventRoutes: each event goes to its kind's target, messages to the
/// root, and the root's busy byte is set while they run.
int dispatchRoutedEvent(int Kind, void *Data, void *UserData, int Phase);
int forwardRoutedMessages(unsigned Kind, ZQOpaqueMessageList *List,
                          void *UserData);

} // namespace lzq

#endif
