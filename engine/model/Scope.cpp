// Queries over the scope tree.
#include "model/Scope.h"

#include <algorithm>

namespace zq {

// A variable missing from the map has coefficient 0, so dependsOn() is false for it.
long long AffineForm::coefficientOf(const VarInfo *V) const {
  auto It = Coefficients.find(V);
  return It == Coefficients.end() ? 0 : It->second;
}

// L and R must be objects other than this form, because its fields are reset before theirs are
// read for the result.
void AffineForm::combine(const AffineForm &L, char Op, const AffineForm &R) {
  Indirect = L.Indirect || R.Indirect;
  Constant = 0;
  Coefficients.clear();
  Valid = L.Valid && R.Valid;
  if (!Valid)
    return;
  if (Op == '+' || Op == '-') {
    long long Sign = Op == '+' ? 1 : -1;
    Constant = L.Constant + Sign * R.Constant;
    Coefficients = L.Coefficients;
    for (auto &[V, K] : R.Coefficients)
      Coefficients[V] += Sign * K;
    // Cancelled terms go, since operator== compares the maps: (2i + 3) - (2i + j) keeps only j
    // with -1 and the constant 3.
    std::erase_if(Coefficients, [](auto &P) { return P.second == 0; });
    return;
  }
  // Scale is the side without variables: (i + 2) * 3 gives 3i + 6. With two constants L is the
  // scale, and a scale of 0 leaves no coefficients.
  if (Op == '*' && (L.Coefficients.empty() || R.Coefficients.empty())) {
    const AffineForm &Scale = L.Coefficients.empty() ? L : R;
    const AffineForm &Term = L.Coefficients.empty() ? R : L;
    Constant = Term.Constant * Scale.Constant;
    for (auto &[V, K] : Term.Coefficients)
      if (K * Scale.Constant != 0)
        Coefficients[V] = K * Scale.Constant;
    return;
  }
  Valid = false;
}

// Collects pointers into the nodes' own use lists, so they hold only while those lists stay
// unchanged.
static void collectUses(const ScopeNode &N, std::vector<const Use *> &Out) {
  for (const Use &U : N.uses())
    Out.push_back(&U);
  for (const ScopeRef &C : N.Children)
    collectUses(*C, Out);
}

std::vector<const Use *> ScopeNode::allUses() const {
  std::vector<const Use *> Out;
  collectUses(*this, Out);
  // The walk puts a scope's own uses before those of its nested loops; sorting by Order
  // interleaves them again.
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

// Between counts the loops outwards, skipping other scopes. With collapse(2), the loop directly
// inside gives 2 > 1 and is taken in; one level deeper, 2 > 2 fails.
bool ScopeNode::takenInByEnclosingDirective() const {
  unsigned Between = 0;
  for (ScopeRef P = Parent.lock(); P; P = P->Parent.lock()) {
    if (!P->IsLoop)
      continue;
    ++Between;
    if (P->Parallelized && P->DirectiveCollapse > Between)
      return true;
  }
  return false;
}

static void collectUnsupported(const ScopeNode &N, std::vector<ZQOpaqueMessage> &Out) {
  Out.insert(Out.end(), N.Unsupported.begin(), N.Unsupported.end());
  for (const ScopeRef &C : N.Children)
    collectUnsupported(*C, Out);
}

bool ScopeNode::hasUnsupported() const {
  if (!Unsupported.empty())
    return true;
  for (const ScopeRef &C : Children)
    if (C->hasUnsupported())
      return true;
  return false;
}

std::vector<ZQOpaqueMessage> ScopeNode::allUnsupported() const {
  std::vector<ZQOpaqueMessage> Out;
  collectUnsupported(*this, Out);
  // In source order.
  std::stable_sort(Out.begin(), Out.end(), [](const ZQOpaqueMessage &A, const ZQOpaqueMessage &B) {
    // A message without a location counts as offset 0 and so sorts to the front.
    uint64_t X = A.Locations.empty() ? 0 : A.Locations.front().FileOffset;
    uint64_t Y = B.Locations.empty() ? 0 : B.Locations.front().FileOffset;
    return X < Y;
  });
  return Out;
}

} // namespace zq
