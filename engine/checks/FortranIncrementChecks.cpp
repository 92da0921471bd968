// Integer counters stepped by a constant in a Fortran loop and used as
// subscripts (27): `k = k + 1` on every iteration makes each iteration
// depend on the one before, where an expression of the loop variable would
// not.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"

#include <algorithm>

namespace zq {

namespace {

// The counter of `k = k + c` or `k = c + k` or `k = k - c` with an integer
// literal c, or a null node.
SyntaxNode steppedCounter(const FortranReader &R, SyntaxNode S) {
  SyntaxNode Left = fieldOf(S, "left"), Right = fieldOf(S, "right");
  if (isNull(Left) || !is(Left, "identifier") || isNull(Right) || !is(Right, "math_expression"))
    return SyntaxNode{};
  SyntaxNode A = fieldOf(Right, "left"), Op = fieldOf(Right, "operator"),
             B = fieldOf(Right, "right");
  if (isNull(A) || isNull(Op) || isNull(B))
    return SyntaxNode{};
  std::string_view O = R.text(Op);
  std::string K = R.lower(Left);
  auto Counter = [&](SyntaxNode N) { return is(N, "identifier") && R.lower(N) == K; };
  auto Step = [&](SyntaxNode N) {
    return is(N, "number_literal") &&
           R.text(N).find_first_not_of("0123456789") == std::string_view::npos;
  };
  if ((O == "+" || O == "-") && Counter(A) && Step(B))
    return Left;
  if (O == "+" && Step(A) && Counter(B))
    return Left;
  return SyntaxNode{};
}

bool cycles(const FortranReader &R, const FortranUnit &U, const ScopeNode &Loop) {
  for (SyntaxNode N : U.Nodes) {
    if (!is(N, "keyword_statement"))
      continue;
    ZQOpaquePosition P = R.at(N);
    if (P.FileOffset >= Loop.Begin.FileOffset && P.FileOffset <= Loop.End.FileOffset &&
        lowerName(R.text(N)).rfind("cycle", 0) == 0)
      return true;
  }
  return false;
}

class FortranIncrementChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    for (const auto &U : R.units()) {
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::vector<const Use *> Uses = F->Body->allUses();
      for (SyntaxNode S : U->Nodes) {
        if (!is(S, "assignment_statement"))
          continue;
        SyntaxNode K = steppedCounter(R, S);
        if (isNull(K))
          continue;
        ZQOpaquePosition At = R.at(K);
        const ScopeNode *Loop = loopAround(*F, At);
        if (!Loop || !Loop->Countable || !Loop->Induction || Loop->HasEarlyExit ||
            cycles(R, *U, *Loop))
          continue;
        const Use *Step = useAt(Uses, At, /*Changing=*/true);
        // Stepped on every iteration: directly in the loop, not under a
        // condition or in a nested loop.
        if (!Step || Step->GuardBegin != Loop->Begin.FileOffset)
          continue;
        const VarInfo &V = *Step->Var;
        std::vector<const Use *> Subscripts;
        if (!onlyStep(*Loop, V, Step, Subscripts) || Subscripts.empty())
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckIntegerIncrement, R.at(S));
        C.Suggestion = "Compute '" + V.Name + "' from the loop variable '" +
                       Loop->Induction->Name + "' instead of stepping it on line " +
                       std::to_string(At.Line) +
                       ": the step makes each iteration depend on the one before";
        ZQOpaqueCheckRelatedCode Related;
        Related.Subtitle = "Array accesses subscripted with '" + V.Name + "'";
        for (const Use *A : Subscripts) {
          std::string Title = A->Var->Name + "(";
          for (size_t I = 0; I < A->Subscripts.size(); ++I)
            Title += (I ? ", " : "") + A->Subscripts[I].Text;
          Related.Items.push_back({A->Where, Title + ")"});
        }
        C.mutableRelated().push_back(std::move(Related));
        R.setProcedure(C.Context, *U);
        C.Context.OuterLoop = Loop->Begin;
        C.Context.Variable = V.Declaration;
      }
    }
  }

private:
  // The step is the loop's only change of the integer scalar V; Subscripts
  // gets the element accesses whose subscripts use it.
  static bool onlyStep(const ScopeNode &Loop, const VarInfo &V, const Use *Step,
                       std::vector<const Use *> &Subscripts) {
    if (!V.Type || V.Type->Kind != KindScalar || V.Type->Floating || V.IsGlobal ||
        Loop.Induction.get() == &V)
      return false;
    for (const Use *U : Loop.allUses()) {
      if (U->Var.get() == &V && U != Step && (U->Kind != UseKind::Read || U->Escapes))
        return false;
      if (U->IsElement && std::any_of(U->Subscripts.begin(), U->Subscripts.end(),
                                      [&](const AffineForm &A) { return A.dependsOn(&V); }))
        Subscripts.push_back(U);
    }
    return true;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranIncrementChecks() {
  return std::make_unique<FortranIncrementChecks>();
}

} // namespace zq
