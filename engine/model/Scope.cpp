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

static void collectUnsupported(const ScopeNode &N, std::vector<ZQOpaqueMessage> &Out) {
  Out.insert(Out.end(), N.Unsupported.begin(), N.Unsupported.end());
  for (const ScopeRef &C : N.Children)
    collectUnsupported(*C, Out);
}

std::vector<ZQOpaqueMessage> ScopeNode::allUnsupported() const {
  std::vector<ZQOpaqueMessage> Out;
  collectUnsupported(*this, Out);
  // In source order.
  std::stable_sort(Out.begin(), Out.end(), [](const ZQOpaqueMessage &A, const ZQOpaqueMessage &B) {
    uint64_t X = A.Locations.empty() ? 0 : A.Locations.front().FileOffset;
    uint64_t Y = B.Locations.empty() ? 0 : B.Locations.front().FileOffset;
    return X < Y;
  });
  return Out;
}

} // namespace zq
