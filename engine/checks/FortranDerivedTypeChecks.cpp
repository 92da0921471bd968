// Derived-type arguments of which a procedure uses only some fields (60).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"

#include <map>
#include <set>

namespace zq {

namespace {

// The number of components of each derived type the file defines, for the
// types whose components are all known: no parent type, no type-bound
// procedures, no type parameters.
std::map<std::string, size_t> componentCounts(const FortranReader &R) {
  std::map<std::string, size_t> Out;
  std::vector<TSNode> Pending{R.tree().root()};
  while (!Pending.empty()) {
    TSNode N = Pending.back();
    Pending.pop_back();
    if (!is(N, "derived_type_definition")) {
      for (TSNode K : namedChildrenOf(N))
        Pending.push_back(K);
      continue;
    }
    TSNode Statement = childOfType(N, "derived_type_statement");
    TSNode Name = fieldOf(Statement, "name");
    if (ts_node_is_null(Name) || !ts_node_is_null(fieldOf(Statement, "base")) ||
        !ts_node_is_null(childOfType(Statement, "derived_type_parameter_list")) ||
        !ts_node_is_null(childOfType(N, "derived_type_procedures")))
      continue;
    size_t Count = 0;
    for (TSNode K : namedChildrenOf(N))
      if (is(K, "variable_declaration"))
        Count += fieldsOf(K, "declarator").size();
    Out[R.lower(Name)] = Count;
  }
  return Out;
}

class FortranDerivedTypeChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    FortranReader R(Source);
    std::map<std::string, size_t> Types = componentCounts(R);
    if (Types.empty())
      return;
    for (const auto &U : R.units()) {
      if (!U->isProcedure() || U->Dummies.empty())
        continue;
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::set<std::string> Dummies;
      for (TSNode D : U->Dummies)
        Dummies.insert(R.lower(D));
      for (const FortranDeclarator &D : R.declarators(*U)) {
        if (!Dummies.count(D.LowerName) || !is(D.Type, "derived_type") ||
            !lowerName(R.text(D.Type)).starts_with("type"))
          continue;
        TSNode TypeName = fieldOf(D.Type, "name");
        auto It = ts_node_is_null(TypeName) ? Types.end() : Types.find(R.lower(TypeName));
        if (It == Types.end())
          continue;
        fieldsUsed(R, *U, *F, D, It->second, Out);
      }
    }
  }

private:
  // Fires when every use of the argument goes through a field and the
  // fields used are fewer than the type's.
  static void fieldsUsed(const FortranReader &R, const FortranUnit &U, const ZQOpaqueFunction &F,
                         const FortranDeclarator &D, size_t Components, CheckCollector &Out) {
    std::map<std::string, ZQOpaquePosition> Fields;
    for (const Use *Use : F.Body->allUses()) {
      if (!Use->Var || Use->Var->Name != D.LowerName)
        continue;
      if (Use->Member.empty())
        return; // the whole object is used
      Fields.try_emplace(Use->Member, Use->Where);
    }
    if (Fields.empty() || Fields.size() >= Components)
      return;
    ZQOpaqueCheck &C = Out.functionCheck(CheckDerivedTypeFields, R.at(D.Name));
    std::string Names;
    ZQOpaqueCheckRelatedCode Related;
    Related.Subtitle = "Fields of '" + D.LowerName + "' that '" + U.Name + "' uses";
    for (const auto &[Field, Where] : Fields) {
      Names += (Names.empty() ? "" : ", ") + Field;
      Related.Items.push_back({Where, Field});
    }
    C.Suggestion = "Pass only the fields of '" + D.LowerName + "' that '" + U.Name + "' uses (" +
                   Names + ") instead of the whole derived-type object";
    C.Related.push_back(std::move(Related));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranDerivedTypeChecks() {
  return std::make_unique<FortranDerivedTypeChecks>();
}

} // namespace zq
