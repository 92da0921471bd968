// Queries over the scope tree.
#include "model/Scope.h"

#include <algorithm>

namespace zq {

long long AffineForm::coefficientOf(const VarInfo *V) const {
  auto It = Coefficients.find(V);
  return It == Coefficients.end() ? 0 : It->second;
}

static void collectUses(const ScopeNode &N, std::vector<const Use *> &Out) {
  for (const Use &U : N.Uses)
    Out.push_back(&U);
  for (const ScopeRef &C : N.Children)
    collectUses(*C, Out);
}

std::vector<const Use *> ScopeNode::allUses() const {
  std::vector<const Use *> Out;
  collectUses(*this, Out);
  std::stable_sort(Out.begin(), Out.end(),
                   [](const Use *A, const Use *B) { return A->Order < B->Order; });
  return Out;
}

std::vector<const VarInfo *> ScopeNode::allDeclared() const {
  std::vector<const VarInfo *> Out;
  for (const VarRef &V : Declared)
    Out.push_back(V.get());
  for (const ScopeRef &C : Children) {
    auto Inner = C->allDeclared();
    Out.insert(Out.end(), Inner.begin(), Inner.end());
  }
  return Out;
}

std::vector<ZQOpaqueMessage> ScopeNode::allUnsupported() const {
  std::vector<ZQOpaqueMessage> Out = Unsupported;
  for (const ScopeRef &C : Children) {
    auto Inner = C->allUnsupported();
    Out.insert(Out.end(), Inner.begin(), Inner.end());
  }
  return Out;
}

} // namespace zq
