// The rules of the loop-condition checks on the condition of an `if`.
#include "checks/LoopCondition.h"

#include "checks/Detectors.h"

#include <algorithm>
#include <optional>
#include <set>

namespace zq {

namespace {

void inductions(const ScopeNode &Loop, std::set<const VarInfo *> &Out, bool &Calls) {
  if (Loop.Induction)
    Out.insert(Loop.Induction.get());
  Calls |= Loop.HasUnknownCalls;
  for (const auto &C : Loop.Children)
    inductions(*C, Out, Calls);
}

/// Whether a store through a C pointer may change a variable of the type:
/// unless one is floating and the other not (character and void pointers
/// may point anywhere).
bool mayAlias(const TypeInfo &Pointer, const TypeInfo &Variable) {
  const std::string &P = Pointer.Spelling;
  if (P.find("char") != std::string::npos || P.find("void") != std::string::npos)
    return true;
  return Pointer.Floating == Variable.Floating;
}

/// Whether the loop stores through a pointer that may point to the
/// variable, a C global.
bool storesThroughPointer(const ScopeNode &Loop, const VarInfo &V) {
  if (!V.IsGlobal || V.Lang == LangFortran || !V.Type)
    return false;
  for (const Use *U : Loop.allUses())
    if (U->Kind != UseKind::Read && U->Var && U->Var->Type &&
        U->Var->Type->Kind == KindPointer && mayAlias(*U->Var->Type, *V.Type))
      return true;
  return false;
}

/// Whether the loop may change the variable of a Name.
bool changes(const ScopeNode &Loop, const ConditionTerm &N) {
  std::set<const VarInfo *> Nested;
  bool Calls = false;
  inductions(Loop, Nested, Calls);
  return changedIn(Loop, *N.Var) || (N.Shared && Calls);
}

/// Every Name of the condition, in source order.
void names(const ConditionTerm &T, std::vector<const ConditionTerm *> &Out) {
  if (T.K == ConditionTerm::Name)
    Out.push_back(&T);
  for (const ConditionTerm &K : T.Operands)
    names(K, Out);
}

bool mentions(const ConditionTerm &T, const VarInfo *V) {
  if (T.K == ConditionTerm::Name && T.Var == V)
    return true;
  return std::any_of(T.Operands.begin(), T.Operands.end(),
                     [&](const ConditionTerm &K) { return mentions(K, V); });
}

/// The comparisons a condition joins with `and` and `or`; false when it
/// holds anything else at its top (`not`, a lone variable).
bool comparisons(const ConditionTerm &T, std::vector<const ConditionTerm *> &Out) {
  if (T.K == ConditionTerm::Compare) {
    Out.push_back(&T);
    return true;
  }
  if (T.K != ConditionTerm::And && T.K != ConditionTerm::Or)
    return false;
  return std::all_of(T.Operands.begin(), T.Operands.end(),
                     [&](const ConditionTerm &K) { return comparisons(K, Out); });
}

/// The terms a sum adds, each with its sign.
void summands(const ConditionTerm &T, int Sign, std::vector<std::pair<int, const ConditionTerm *>> &Out) {
  if (T.K == ConditionTerm::Add || T.K == ConditionTerm::Sub) {
    summands(T.Operands[0], Sign, Out);
    summands(T.Operands[1], T.K == ConditionTerm::Add ? Sign : -Sign, Out);
  } else if (T.K == ConditionTerm::Negate) {
    summands(T.Operands[0], -Sign, Out);
  } else {
    Out.push_back({Sign, &T});
  }
}

ConditionTerm::Comparison mirrored(ConditionTerm::Comparison Op) {
  switch (Op) {
  case ConditionTerm::LT: return ConditionTerm::GT;
  case ConditionTerm::LE: return ConditionTerm::GE;
  case ConditionTerm::GT: return ConditionTerm::LT;
  case ConditionTerm::GE: return ConditionTerm::LE;
  default: return Op;
  }
}

/// The text of a signed sum, its integer constants folded into one.
std::string sumText(const std::vector<std::pair<int, const ConditionTerm *>> &Terms) {
  std::string Out;
  long long Constant = 0;
  auto Append = [&](int Sign, const std::string &Text) {
    if (Out.empty())
      Out = Sign < 0 ? "-" + Text : Text;
    else
      Out += (Sign < 0 ? " - " : " + ") + Text;
  };
  for (auto [Sign, T] : Terms) {
    if (T->Value)
      Constant += Sign * *T->Value;
    else
      Append(Sign, T->Text);
  }
  if (Constant != 0 || Out.empty())
    Append(Constant < 0 ? -1 : 1, std::to_string(Constant < 0 ? -Constant : Constant));
  return Out;
}

/// Where one comparison of the loop's variable with values the loop does
/// not change splits its iterations: an iteration to peel ("i = P" for ==
/// and !=) or a point to split at ("at i = P" for < and >=, "after i = P"
/// for <= and >). Empty when the comparison is not of that form.
struct SplitPoint {
  bool Peel = false;
  std::string Text;
};

std::optional<SplitPoint> splitPoint(const ConditionTerm &Compare, const VarInfo *I) {
  const ConditionTerm *Left = &Compare.Operands[0], *Right = &Compare.Operands[1];
  ConditionTerm::Comparison Op = Compare.Op;
  if (mentions(*Right, I)) {
    std::swap(Left, Right);
    Op = mirrored(Op);
  }
  if (mentions(*Right, I))
    return std::nullopt;
  // Left is c*i + E with c = 1 or -1: i compares with c*(Right - E).
  std::vector<std::pair<int, const ConditionTerm *>> Terms;
  summands(*Left, 1, Terms);
  int C = 0;
  const ConditionTerm *Variable = nullptr;
  for (auto [Sign, T] : Terms) {
    if (!T->Spelled && !T->Value)
      return std::nullopt; // a part of a macro's expansion: no text to write it with
    if (T->K == ConditionTerm::Name && T->Var == I && !Variable) {
      C = Sign;
      Variable = T;
    } else if (mentions(*T, I)) {
      return std::nullopt;
    }
  }
  if (!Variable)
    return std::nullopt;
  std::vector<std::pair<int, const ConditionTerm *>> Point;
  summands(*Right, C, Point);
  for (auto [Sign, T] : Point)
    if (!T->Spelled && !T->Value)
      return std::nullopt;
  for (auto [Sign, T] : Terms)
    if (T != Variable)
      Point.push_back({-C * Sign, T});
  std::stable_partition(Point.begin(), Point.end(), [](auto &P) { return P.first > 0; });
  if (C < 0)
    Op = mirrored(Op);
  std::string At = Variable->Text + " = " + sumText(Point);
  switch (Op) {
  case ConditionTerm::EQ:
  case ConditionTerm::NE:
    return SplitPoint{true, At};
  case ConditionTerm::LT:
  case ConditionTerm::GE:
    return SplitPoint{false, "at " + At};
  default:
    return SplitPoint{false, "after " + At};
  }
}

/// A loop whose iterations can be regrouped: counted, without early exits,
/// its variable stepped only by its header (and by no procedure
/// it calls or pointer it stores through).
bool splittable(const ScopeNode &Loop) {
  if (!Loop.Countable || !Loop.Induction || Loop.HasEarlyExit)
    return false;
  std::set<const VarInfo *> Nested;
  bool Calls = false;
  inductions(Loop, Nested, Calls);
  if ((Calls && Loop.Induction->IsGlobal) || storesThroughPointer(Loop, *Loop.Induction))
    return false; // a procedure or a pointer may step it
  unsigned Steps = 0;
  for (const Use *U : Loop.allUses())
    if (U->Var == Loop.Induction && (U->Kind != UseKind::Read || U->Escapes))
      ++Steps;
  return Steps <= 1;
}

std::string joined(const std::vector<std::string> &Items) {
  std::string Out;
  for (size_t I = 0; I < Items.size(); ++I)
    Out += (I == 0 ? "" : I + 1 == Items.size() ? " and " : ", ") + Items[I];
  return Out;
}

} // namespace

bool changedIn(const ScopeNode &Loop, const VarInfo &V) {
  std::set<const VarInfo *> Steps;
  bool Calls = false;
  inductions(Loop, Steps, Calls);
  if (Steps.count(&V) || (Calls && V.IsGlobal) || !V.Type || V.Type->Kind != KindScalar)
    return true;
  for (const VarInfo *D : Loop.allDeclared())
    if (D == &V)
      return true;
  if (Loop.anyUse([&](const Use &U) {
        return U.Var.get() == &V && (U.Kind != UseKind::Read || U.Escapes);
      }))
    return true;
  return storesThroughPointer(Loop, V);
}

std::vector<const ConditionTerm *> invariantVariables(const ConditionTerm &Cond,
                                                      const ScopeNode &Loop) {
  std::vector<const ConditionTerm *> All, Out;
  names(Cond, All);
  for (const ConditionTerm *N : All) {
    if (!N->Var)
      continue; // a named constant
    if (changes(Loop, *N))
      return {};
    if (std::none_of(Out.begin(), Out.end(), [&](const ConditionTerm *O) { return O->Var == N->Var; }))
      Out.push_back(N);
  }
  return Out;
}

ZQOpaqueCheck &reportInvariantCondition(CheckCollector &Out, const ZQOpaquePosition &Where,
                                        const std::string &Text, const ScopeNode &Loop,
                                        const std::vector<const ConditionTerm *> &Variables) {
  ZQOpaqueCheck &C = Out.functionCheck(CheckInvariantCondition, Where);
  C.Suggestion = "Test the condition " + Text + " once, before the loop at line " +
                 std::to_string(Loop.Begin.Line) +
                 ", and write the loop for each outcome: the loop does not change what it reads";
  ZQOpaqueCheckRelatedCode Related;
  Related.Subtitle = "Variables of the condition that the loop does not change";
  for (const ConditionTerm *V : Variables)
    Related.Items.push_back({V->At, V->Var->Name});
  C.mutableRelated().push_back(std::move(Related));
  C.Context.OuterLoop = Loop.Begin;
  return C;
}

ZQOpaqueCheck *reportIterationSplit(CheckCollector &Out, const ZQOpaquePosition &Where,
                                    const std::string &Text, const ConditionTerm &Cond,
                                    const ScopeNode &Innermost) {
  // The innermost loop around the `if` whose variable the condition reads.
  const ScopeNode *Loop = &Innermost;
  while (Loop && !(Loop->IsLoop && Loop->Induction && mentions(Cond, Loop->Induction.get()))) {
    std::shared_ptr<ScopeNode> Parent = Loop->Parent.lock();
    Loop = Parent && Parent->IsLoop ? Parent.get() : nullptr;
  }
  std::vector<const ConditionTerm *> Compares;
  if (!Loop || !splittable(*Loop) || !comparisons(Cond, Compares))
    return nullptr;
  const VarInfo *I = Loop->Induction.get();
  std::vector<const ConditionTerm *> All;
  names(Cond, All);
  for (const ConditionTerm *N : All)
    if (N->Var && N->Var != I && changes(*Loop, *N))
      return nullptr;
  std::vector<std::string> Peels, Splits;
  for (const ConditionTerm *K : Compares) {
    std::optional<SplitPoint> P = splitPoint(*K, I);
    if (!P)
      return nullptr;
    std::vector<std::string> &Into = P->Peel ? Peels : Splits;
    if (std::find(Into.begin(), Into.end(), P->Text) == Into.end())
      Into.push_back(P->Text);
  }
  std::vector<std::string> Actions;
  if (!Peels.empty())
    Actions.push_back((Peels.size() == 1 ? "peel the iteration " : "peel the iterations ") +
                      joined(Peels));
  if (!Splits.empty())
    Actions.push_back("split the loop " + joined(Splits));
  ZQOpaqueCheck &C = Out.functionCheck(CheckIteratorCondition, Where);
  C.Suggestion = "The condition " + Text + " compares only the loop variable '" + I->Name +
                 "' of the loop at line " + std::to_string(Loop->Begin.Line) +
                 " with values the loop does not change, so it holds on contiguous ranges of "
                 "iterations: " + joined(Actions) + ", then drop the test from each part";
  ZQOpaqueCheckRelatedCode Related;
  Related.Subtitle = "Comparisons of '" + I->Name + "'";
  for (const ConditionTerm *K : Compares)
    Related.Items.push_back({K->At, K->Text});
  C.mutableRelated().push_back(std::move(Related));
  C.Context.OuterLoop = C.Context.InnerLoop = Loop->Begin;
  return &C;
}

} // namespace zq
