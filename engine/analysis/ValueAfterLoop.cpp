// Uses of a variable after a loop.
#include "analysis/ValueAfterLoop.h"

#include <algorithm>

namespace zq {

namespace {

// The scope of the function around Loop, or null.
const ScopeNode *functionBody(const ScopeNode &Loop) {
  const ScopeNode *N = &Loop;
  while (auto P = N->Parent.lock()) {
    N = P.get();
    if (!N->IsLoop)
      return N;
  }
  return N->IsLoop ? nullptr : N;
}

// Whether U is the header of a counted loop over U's variable: the loop
// statement assigns the variable before reading it (Fortran's DO).
bool assignsLoopVariable(const ScopeNode &Scope, const Use &U) {
  for (const ScopeRef &C : Scope.Children) {
    if (C->Induction.get() == U.Var.get()) {
      auto First = std::find_if(C->uses().begin(), C->uses().end(),
                                [&](const Use &X) { return X.Var == U.Var; });
      if (First != C->uses().end() && &*First == &U)
        return C->Lang == LangFortran && U.Kind == UseKind::Update;
    }
    if (assignsLoopVariable(*C, U))
      return true;
  }
  return false;
}

} // namespace

const Use *nextUseAfter(const ScopeNode &Loop, const VarInfo &V) {
  const ScopeNode *Body = functionBody(Loop);
  if (!Body)
    return nullptr;
  // Every loop's counters ask this: the uses are walked, not collected and
  // sorted.
  const Use *Next = nullptr;
  Body->anyUse([&](const Use &U) {
    if (U.Var.get() == &V && U.Where.FileOffset > Loop.End.FileOffset &&
        (!Next || U.Order < Next->Order))
      Next = &U;
    return false;
  });
  return Next;
}

bool readsValue(const ScopeNode &Loop, const Use &U) {
  if (U.Kind == UseKind::Write)
    return false;
  const ScopeNode *Body = functionBody(Loop);
  return !Body || !assignsLoopVariable(*Body, U);
}

bool readAfterLoop(const ScopeNode &Loop, const VarInfo &V) {
  const Use *After = nextUseAfter(Loop, V);
  return After && readsValue(Loop, *After);
}

} // namespace zq
