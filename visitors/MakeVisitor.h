// Makes a visitor that knows which kinds of event it acts on, so that the
// events of no visitor's concern are neither delivered nor passed along.
#ifndef TALVO_VISITORS_MAKEVISITOR_H
#define TALVO_VISITORS_MAKEVISITOR_H

#include "visitors/ComposedVisitor.h"
#include "visitors/EventKinds.h"

#include <memory>
#include <utility>

namespace talvo {

/// std::make_shared<T> that also records the kinds T's handlers act on: a
/// decorator's are those it overrides beyond passing events on, any other
/// visitor's those it overrides at all. The class must be T itself, which is
/// why only this function records them (a visitor made otherwise acts on
/// every kind).
template <typename T, typename... Args>
std::shared_ptr<T> makeVisitor(Args &&...Arguments) {
  auto Visitor = std::make_shared<T>(std::forward<Args>(Arguments)...);
  if constexpr (std::is_base_of_v<ComposedVisitor, T>)
    Visitor->ownEvents = eventsOverridden<T, ComposedVisitor>();
  else
    Visitor->ownEvents = eventsOverridden<T, ModuleVisitor>();
  return Visitor;
}

} // namespace talvo

#endif
