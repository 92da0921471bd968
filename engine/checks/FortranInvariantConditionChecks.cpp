// Conditions that do not change inside a Fortran loop (20): an `if` whose
// condition reads only named constants and variables the loop leaves alone.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"

#include <algorithm>
#include <set>

namespace zq {

namespace {

// The names a condition reads, or false when it holds anything whose value
// the check cannot follow (function references, array elements, fields).
bool conditionNames(TSNode N, std::vector<TSNode> &Names) {
  std::string_view T = ts_node_type(N);
  if (T == "call_expression" || T == "derived_type_member_expression" ||
      T.find("preproc") != std::string_view::npos)
    return false;
  if (T == "identifier") {
    Names.push_back(N);
    return true;
  }
  for (TSNode K : namedChildrenOf(N))
    if (!conditionNames(K, Names))
      return false;
  return true;
}

bool namedConstant(const FortranReader &R, const FortranUnit &U, const std::string &Name) {
  for (const FortranUnit *H = &U; H; H = H->Host)
    for (const FortranDeclarator &D : R.declarators(*H))
      if (D.LowerName == Name)
        for (TSNode A : D.Attributes)
          if (R.attributeWord(A) == "parameter")
            return true;
  return false;
}

void inductions(const ScopeNode &Loop, std::set<const VarInfo *> &Out, bool &Calls) {
  if (Loop.Induction)
    Out.insert(Loop.Induction.get());
  Calls |= Loop.HasUnknownCalls;
  for (const auto &C : Loop.Children)
    inductions(*C, Out, Calls);
}

// Whether the loop may change the variable: it writes it, passes it to a
// procedure, steps it as a loop variable, or calls procedures that may
// change a global.
bool changedIn(const ScopeNode &Loop, const VarInfo &V) {
  std::set<const VarInfo *> Steps;
  bool Calls = false;
  inductions(Loop, Steps, Calls);
  if (Steps.count(&V) || (Calls && V.IsGlobal) || !V.Type || V.Type->Kind != KindScalar)
    return true;
  for (const Use *U : Loop.allUses())
    if (U->Var.get() == &V && (U->Kind != UseKind::Read || U->Escapes))
      return true;
  return false;
}

class FortranInvariantConditionChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    FortranReader R(Source);
    for (const auto &U : R.units()) {
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::vector<const Use *> Uses = F->Body->allUses();
      for (TSNode S : U->Nodes) {
        if (!is(S, "inline_if_statement") && !is(S, "block_if_statement"))
          continue;
        ZQOpaquePosition At = R.at(S);
        const ScopeNode *Loop = loopAround(*F, At);
        TSNode Condition = childOfType(S, "parenthesized_expression");
        std::vector<TSNode> Names;
        if (!Loop || ts_node_is_null(Condition) || !conditionNames(Condition, Names))
          continue;
        std::vector<std::string> Read;
        // A condition of constants alone is the compiler's to fold.
        if (!invariant(R, *U, *Loop, Uses, Names, Read) || Read.empty())
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckInvariantCondition, At);
        std::string Text = std::string(R.text(Condition));
        C.Suggestion = "Test the condition " + Text + " once, before the loop at line " +
                       std::to_string(Loop->Begin.Line) +
                       ", and write the loop for each outcome: the loop does not change what it "
                       "reads";
        ZQOpaqueCheckRelatedCode Related;
        Related.Subtitle = "Variables of the condition that the loop does not change";
        for (size_t I = 0; I < Read.size(); ++I)
          Related.Items.push_back({R.at(Names[I]), Read[I]});
        C.Related.push_back(std::move(Related));
        R.setProcedure(C.Context, *U);
        C.Context.OuterLoop = Loop->Begin;
      }
    }
  }

private:
  // Every name is a named constant or a variable the loop does not change;
  // Read gets the variables (a name once), Names keeps their first nodes
  // in the same order.
  static bool invariant(const FortranReader &R, const FortranUnit &U, const ScopeNode &Loop,
                        const std::vector<const Use *> &Uses, std::vector<TSNode> &Names,
                        std::vector<std::string> &Read) {
    std::vector<TSNode> First;
    for (TSNode N : Names) {
      const Use *Found = useAt(Uses, R.at(N));
      std::string Name = R.lower(N);
      if (!Found) {
        if (!namedConstant(R, U, Name))
          return false;
        continue;
      }
      if (changedIn(Loop, *Found->Var))
        return false;
      if (std::find(Read.begin(), Read.end(), Found->Var->Name) == Read.end()) {
        Read.push_back(Found->Var->Name);
        First.push_back(N);
      }
    }
    Names = std::move(First);
    return true;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranInvariantConditionChecks() {
  return std::make_unique<FortranInvariantConditionChecks>();
}

} // namespace zq
