// Variables read with no value: locals never assigned (62) and intent(out)
// arguments never assigned (64). A variable counts as assigned by any
// write, update, read statement or passing to a procedure that may change
// it, on any path; the checks report only what no path assigns.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/fortran/DeclarationReader.h"

#include <map>
#include <set>

namespace zq {

namespace {

struct Access {
  bool Read = false, Written = false;
};

// How the procedure's own statements touch each name.
std::map<std::string, Access> accessesOf(const ZQOpaqueFunction &F) {
  std::map<std::string, Access> Out;
  for (const Use *U : F.Body->allUses()) {
    if (!U->Var)
      continue;
    Access &A = Out[U->Var->Name];
    A.Read = A.Read || U->Kind != UseKind::Write;
    A.Written = A.Written || U->Kind != UseKind::Read || U->Escapes;
  }
  return Out;
}

// Names the syntax gives values to in ways the uses may not show: input
// lists, internal files, COMMON, EQUIVALENCE, DATA, NAMELIST, SAVE, pointer
// targets, associate names and the indexes of implied do, forall and do
// concurrent (with every other name of those constructs).
std::set<std::string> otherwiseDefined(const FortranReader &R, const FortranUnit &U) {
  std::set<std::string> Out;
  std::vector<TSNode> Pending;
  for (TSNode S : U.Nodes) {
    std::string_view T = typeOf(S);
    if (T == "input_item_list" || T == "unit_identifier" || T == "common_statement" ||
        T == "equivalence_statement" || T == "data_statement" || T == "namelist_statement" ||
        T == "save_statement" ||
        T == "pointer_association_statement" || T == "implied_do_loop_expression" ||
        T == "triplet_spec" || T == "concurrent_control" || T == "association" ||
        T == "loop_control_expression")
      Pending.push_back(S);
  }
  while (!Pending.empty()) {
    TSNode N = Pending.back();
    Pending.pop_back();
    if (isFortranName(N))
      Out.insert(R.lower(N));
    for (TSNode K : namedChildrenOf(N))
      Pending.push_back(K);
  }
  return Out;
}

bool hasAnyAttribute(const FortranReader &R, const FortranDeclarator &D,
                     std::initializer_list<std::string_view> Words) {
  for (TSNode A : D.Attributes)
    for (std::string_view W : Words)
      if (R.attributeWord(A) == W)
        return true;
  return false;
}

class FortranDataFlowChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    FortranReader R(Source);
    for (const auto &U : R.units()) {
      if (!U->isProcedure() && U->K != FortranUnit::Program)
        continue;
      // Contained procedures may assign the unit's names through host
      // association.
      if (!ts_node_is_null(childOfType(U->Node, "internal_procedures")) ||
          is(U->Node, "translation_unit"))
        continue;
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      check(R, *U, accessesOf(*F), Out);
    }
  }

private:
  static void check(const FortranReader &R, const FortranUnit &U,
                    const std::map<std::string, Access> &Accesses, CheckCollector &Out) {
    std::set<std::string> Dummies, Excluded = otherwiseDefined(R, U);
    for (TSNode D : U.Dummies)
      Dummies.insert(R.lower(D));
    if (!U.Result.empty())
      Excluded.insert(U.Result);
    std::vector<FortranDeclarator> All = R.declarators(U);
    // Attributes may come from several statements of one name.
    std::set<std::string> Special, OutArguments;
    for (const FortranDeclarator &D : All) {
      if (hasAnyAttribute(R, D, {"allocatable", "pointer", "target", "save", "parameter",
                                 "external", "volatile", "asynchronous", "value"}) ||
          is(D.Type, "derived_type") || is(D.Type, "declared_type") ||
          is(D.Type, "procedure") ||
          (!isFortranName(D.Declarator) && !is(D.Declarator, "sized_declarator")))
        Special.insert(D.LowerName);
      for (TSNode A : D.Attributes)
        if (R.attributeWord(A) == "intent" && intentOfAttribute(A) == Intent::Out)
          OutArguments.insert(D.LowerName);
    }
    std::set<std::string> Done;
    for (const FortranDeclarator &D : All) {
      const std::string &Name = D.LowerName;
      if (ts_node_is_null(D.Type) || Special.count(Name) || Excluded.count(Name) ||
          !Done.insert(Name).second)
        continue;
      auto It = Accesses.find(Name);
      Access A = It == Accesses.end() ? Access() : It->second;
      if (A.Written)
        continue;
      if (Dummies.count(Name)) {
        if (!OutArguments.count(Name))
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckUninitializedOutput, R.at(D.Name));
        C.Suggestion = "Assign a value to the intent(out) argument '" + Name + "' of '" + U.Name +
                       "' on every path, or declare it intent(inout)";
      } else if (A.Read) {
        ZQOpaqueCheck &C = Out.functionCheck(CheckUninitialized, R.at(D.Name));
        C.Suggestion = "Assign a value to '" + Name + "' before it is read";
      }
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranDataFlowChecks() {
  return std::make_unique<FortranDataFlowChecks>();
}

} // namespace zq
