// Integer counters stepped by a constant in a counted C loop and used as
// subscripts (27): `k++` on every iteration makes each iteration depend on
// the one before, where an expression of the loop variable would not.
#include "checks/CExpressionChecks.h"
#include "checks/CLoopNestChecks.h"
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/c/ClangExpressions.h"

#include <algorithm>

namespace zq {

namespace {

/// Whether C holds a goto, a label or a continue of the loop whose body it
/// is (a continue of a nested loop is that loop's): jumps that may skip the
/// step.
bool skipsSteps(CXCursor C, bool Nested = false) {
  CXCursorKind K = kindOf(C);
  if (K == CXCursor_GotoStmt || K == CXCursor_IndirectGotoStmt || K == CXCursor_LabelStmt ||
      (K == CXCursor_ContinueStmt && !Nested))
    return true;
  bool Loop = K == CXCursor_ForStmt || K == CXCursor_WhileStmt || K == CXCursor_DoStmt ||
              K == CXCursor_CXXForRangeStmt;
  for (CXCursor Kid : childrenOf(C))
    if (skipsSteps(Kid, Nested || Loop))
      return true;
  return false;
}

/// The integer local a statement steps by a literal: `k++`, `--k`,
/// `k += 2`, `k = k + 2`, `k = 2 + k`, `k = k - 2`; or null.
CXCursor steppedCounter(CXCursor S) {
  S = unparen(S);
  std::vector<CXCursor> Ops = operands(S);
  auto Literal = [](CXCursor E) { return kindOf(unconverted(E)) == CXCursor_IntegerLiteral; };
  CXBinaryOperatorKind B = binaryKind(S);
  CXCursor K = clang_getNullCursor();
  if (isIncrement(unaryKind(S)) && Ops.size() == 1)
    K = namedVariable(Ops[0]);
  else if ((B == CXBinaryOperator_AddAssign || B == CXBinaryOperator_SubAssign) &&
           Ops.size() == 2 && Literal(Ops[1]))
    K = namedVariable(Ops[0]);
  else if (B == CXBinaryOperator_Assign && Ops.size() == 2) {
    CXCursor Target = namedVariable(Ops[0]);
    CXCursor R = unconverted(Ops[1]);
    std::vector<CXCursor> Sum = operands(R);
    CXBinaryOperatorKind Op = binaryKind(R);
    if (clang_Cursor_isNull(Target) || Sum.size() != 2 ||
        (Op != CXBinaryOperator_Add && Op != CXBinaryOperator_Sub))
      return clang_getNullCursor();
    auto Same = [&](CXCursor E) {
      CXCursor V = namedVariable(E);
      return !clang_Cursor_isNull(V) && clang_equalCursors(V, Target);
    };
    if ((Same(Sum[0]) && Literal(Sum[1])) ||
        (Op == CXBinaryOperator_Add && Literal(Sum[0]) && Same(Sum[1])))
      K = Target;
  }
  if (clang_Cursor_isNull(K) || kindOf(K) != CXCursor_VarDecl || !isAutomatic(K) ||
      !isInteger(clang_getCursorType(K)) || clang_isVolatileQualifiedType(clang_getCursorType(K)))
    return clang_getNullCursor();
  return K;
}

class IncrementWalker {
public:
  IncrementWalker(ClangSource &Src, CheckCollector &Out, CXCursor Function,
                  const ZQOpaqueFunction &Model)
      : Src(Src), Out(Out), Function(Function), Model(Model), Uses(Model.Body->allUses()) {}

  void walk(CXCursor C) {
    if (kindOf(C) == CXCursor_ForStmt)
      loop(C);
    for (CXCursor K : childrenOf(C))
      walk(K);
  }

private:
  ZQOpaquePosition at(CXCursor C) { return Src.position(clang_getCursorLocation(C)); }

  void loop(CXCursor For) {
    ForParts P = Src.forParts(For);
    if (!P.Valid || clang_Cursor_isNull(P.Body) || skipsSteps(P.Body))
      return;
    ZQOpaquePosition Begin = Src.position(clang_getRangeStart(clang_getCursorExtent(For)));
    const ScopeNode *Loop = countedLoopAt(Model, Begin);
    // In C++ a call may change a counter it takes by reference.
    if (!Loop || (Src.language() != LangC && callsUnknownFunctions(*Loop)))
      return;
    std::vector<CXCursor> Stmts = kindOf(P.Body) == CXCursor_CompoundStmt
                                      ? childrenOf(P.Body)
                                      : std::vector<CXCursor>{P.Body};
    for (CXCursor S : Stmts) {
      CXCursor K = steppedCounter(S);
      if (clang_Cursor_isNull(K))
        continue;
      std::vector<CXCursor> Ops = operands(unparen(S));
      ZQOpaquePosition At = Src.position(clang_getCursorLocation(unconverted(Ops[0])));
      const Use *Step = useAt(Uses, At, /*Changing=*/true);
      if (!Step || Step->GuardBegin != Loop->Begin.FileOffset || escapes(*Step->Var))
        continue;
      std::vector<const Use *> Subscripts;
      if (!onlyStep(*Loop, *Step->Var, Step, Subscripts) || Subscripts.empty())
        continue;
      report(S, *Loop, *Step->Var, At, Subscripts);
    }
  }

  /// Whether the function takes the variable's address or passes it whole.
  bool escapes(const VarInfo &V) const {
    return std::any_of(Uses.begin(), Uses.end(),
                       [&](const Use *U) { return U->Var.get() == &V && U->Escapes; });
  }

  // The step is the loop's only change of V; Subscripts gets the element
  // accesses whose subscripts use it.
  static bool onlyStep(const ScopeNode &Loop, const VarInfo &V, const Use *Step,
                       std::vector<const Use *> &Subscripts) {
    if (V.IsGlobal || Loop.Induction.get() == &V)
      return false;
    for (const Use *U : Loop.allUses()) {
      if (U->Var.get() == &V && U != Step && U->Kind != UseKind::Read)
        return false;
      if (U->IsElement && std::any_of(U->Subscripts.begin(), U->Subscripts.end(),
                                      [&](const AffineForm &A) { return A.dependsOn(&V); }))
        Subscripts.push_back(U);
    }
    return true;
  }

  void report(CXCursor S, const ScopeNode &Loop, const VarInfo &V, const ZQOpaquePosition &At,
              const std::vector<const Use *> &Subscripts) {
    ZQOpaqueCheck &C = Out.functionCheck(CheckIntegerIncrement, at(unparen(S)));
    C.Suggestion = "Compute '" + V.Name + "' from the loop variable '" + Loop.Induction->Name +
                   "' instead of stepping it on line " + std::to_string(At.Line) +
                   ": the step makes each iteration depend on the one before";
    ZQOpaqueCheckRelatedCode Related;
    Related.Subtitle = "Array accesses subscripted with '" + V.Name + "'";
    for (const Use *A : Subscripts) {
      std::string Title = A->Var->Name;
      for (const AffineForm &F : A->Subscripts)
        Title += "[" + F.Text + "]";
      Related.Items.push_back({A->Where, Title});
    }
    C.mutableRelated().push_back(std::move(Related));
    C.Context.ProcedureName = spellingOf(Function);
    C.Context.Procedure = at(Function);
    C.Context.OuterLoop = C.Context.InnerLoop = Loop.Begin;
    C.Context.Variable = V.Declaration;
  }

  ClangSource &Src;
  CheckCollector &Out;
  CXCursor Function;
  const ZQOpaqueFunction &Model;
  std::vector<const Use *> Uses;
};

} // namespace

bool callsUnknownFunctions(const ScopeNode &Loop) {
  if (Loop.HasUnknownCalls)
    return true;
  return std::any_of(Loop.Children.begin(), Loop.Children.end(),
                     [](const ScopeRef &C) { return callsUnknownFunctions(*C); });
}

std::vector<UnitCheck> detectCIncrementChecks(CXCursor Root, ClangSource &Src,
                                              const TranslationUnit &Unit) {
  return checkDefinitions(Src, Unit, [&](CXCursor F, CXCursor Body, CheckCollector &Out) {
    if (const ZQOpaqueFunction *Model = modelOf(F, Src, Unit))
      IncrementWalker(Src, Out, F, *Model).walk(Body);
  });
}

} // namespace zq
