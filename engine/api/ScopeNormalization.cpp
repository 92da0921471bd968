// libzq_debug_NormalizeScope: the normalised form of a loop, as the model
// keeps it, for developers.
#include "api/DebugSwitches.h"
#include "model/Scope.h"

#include "zq/Debug.h"

#include <cstdio>

extern "C" {

// Returns -1 without a scope, 1 for a loop that has no normalised form, and 0 both for a
// normalised loop and for a scope that is not a loop.
int libzq_debug_NormalizeScope(ZQOpaqueScope *s) {
  if (!s || !s->Node)
    return -1;
  const zq::ScopeNode &Node = *s->Node;
  if (!Node.IsLoop)
    return 0;
  // Both parts are needed: the printing below dereferences Induction whenever this is true.
  bool Normalized = Node.Countable && Node.Induction;
  // The switch only controls the line on stderr; the result is the same with or without it.
  if (zq::getDebugSwitches().isDebugEnabled("normalize")) {
    const ZQOpaquePosition &Begin = Node.Begin;
    std::fprintf(stderr, "normalize %s:%u:%u ",
                 Begin.FilePath ? Begin.FilePath->c_str() : "<unknown>",
                 Begin.Line, Begin.Column);
    if (Normalized)
      std::fprintf(stderr, "%s in [%s, %s) step %lld\n",
                   Node.Induction->Name.c_str(), Node.LowerText.c_str(),
                   Node.UpperText.c_str(), Node.Step);
    else
      std::fprintf(stderr, "not countable\n");
  }
  return Normalized ? 0 : 1;
}

} // extern "C"
