// Translation units.
#include "model/TranslationUnit.h"

#include <algorithm>

namespace zq {

bool TranslationUnit::hasErrors() const {
  return std::any_of(Diagnostics.begin(), Diagnostics.end(), [](const ZQOpaqueMessage &M) {
    return M.Severity >= SeverityError;
  });
}

// Adds a scope ahead of its children, which follow in stored order; a null scope adds nothing.
static void addInPreorder(const ScopeRef &Node, std::vector<ScopeRef> &Out) {
  if (!Node)
    return;
  Out.push_back(Node);
  for (const ScopeRef &Child : Node->Children)
    addInPreorder(Child, Out);
}

// Writer and reader both pair scopes with their blocks by this order alone, so changing it
// misreads stored units.
std::vector<ScopeRef> TranslationUnit::scopesInPreorder() const {
  std::vector<ScopeRef> Out;
  for (const auto &F : Functions)
    addInPreorder(F->Body, Out);
  return Out;
}

} // namespace zq
