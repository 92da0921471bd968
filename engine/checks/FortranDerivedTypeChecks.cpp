// Derived-type arguments of which a procedure uses only some fields (60).
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "checks/RecordFields.h"

#include <map>
#include <set>

namespace zq {

namespace {

class FortranDerivedTypeChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    std::map<std::string, bool> Plain = plainTypes(R);
    for (const auto &U : R.units()) {
      if (!U->isProcedure() || U->Dummies.empty())
        continue;
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      std::set<std::string> Dummies;
      for (SyntaxNode D : U->Dummies)
        Dummies.insert(R.lower(D));
      for (const FortranDeclarator &D : R.declarators(*U)) {
        if (!Dummies.count(D.LowerName) || !is(D.Type, "derived_type") ||
            !lowerName(R.text(D.Type)).starts_with("type"))
          continue;
        auto Type = Plain.find(typeName(R, D.Type));
        if (Type == Plain.end() || !Type->second)
          continue;
        fieldsUsed(R, *U, *F, D, Out);
      }
    }
  }

private:
  // The types the file defines, and whether each is a plain record: no
  // parent type, type parameters or type-bound procedures (a type whose
  // objects carry behaviour is passed whole on purpose). A name defined
  // twice counts as plain only when both definitions are.
  static std::map<std::string, bool> plainTypes(const FortranReader &R) {
    std::map<std::string, bool> Out;
    std::vector<SyntaxNode> Pending{R.tree().root()};
    while (!Pending.empty()) {
      SyntaxNode N = Pending.back();
      Pending.pop_back();
      if (!is(N, "derived_type_definition")) {
        for (SyntaxNode K : namedChildren(N))
          Pending.push_back(K);
        continue;
      }
      SyntaxNode Statement = childOfType(N, "derived_type_statement");
      SyntaxNode Name = fieldOf(Statement, "name");
      if (isNull(Name))
        continue;
      bool Plain = isNull(fieldOf(Statement, "base")) &&
                   isNull(childOfType(Statement, "derived_type_parameter_list")) &&
                   isNull(childOfType(N, "derived_type_procedures"));
      auto [It, New] = Out.emplace(R.lower(Name), Plain);
      if (!New)
        It->second = It->second && Plain;
    }
    return Out;
  }

  // The name of `type(t)`, lower case.
  static std::string typeName(const FortranReader &R, SyntaxNode Type) {
    for (SyntaxNode K : namedChildren(Type))
      if (isFortranName(K) || is(K, "type_name"))
        return R.lower(K);
    std::string T = compactText(lowerName(R.text(Type)));
    size_t Open = T.find('('), Close = T.rfind(')');
    return Open == std::string::npos || Close == std::string::npos || Close < Open
               ? std::string()
               : T.substr(Open + 1, Close - Open - 1);
  }

  // Fires when every use of the argument goes through a field of its type
  // (whose fields the model knows) and the fields used are fewer than the
  // type's.
  static void fieldsUsed(const FortranReader &R, const FortranUnit &U, const ZQOpaqueFunction &F,
                         const FortranDeclarator &D, CheckCollector &Out) {
    std::map<std::string, ZQOpaquePosition> Fields;
    size_t Components = 0;
    for (const Use *Use : F.Body->allUses()) {
      if (!Use->Var || Use->Var->Name != D.LowerName)
        continue;
      // The whole object, or a binding rather than a field.
      if (Use->Member.empty() || !fieldOf(*Use->Var, Use->Member))
        return;
      Components = Use->Var->Type->Fields.size();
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
    C.mutableRelated().push_back(std::move(Related));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranDerivedTypeChecks() {
  return std::make_unique<FortranDerivedTypeChecks>();
}

} // namespace zq
