// Loops that walk an array of structures but use only some of their fields
// (14): each iteration steps over the fields it does not use, and the cache
// lines it loads carry them.
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/RecordFields.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace zq {

namespace {

// A one-dimensional array of (or pointer to) structures with two fields
// or more.
bool arrayOfStructs(const VarInfo &V) {
  const TypeInfo &T = *V.Type;
  if (T.Fields.size() < 2)
    return false;
  if (T.Kind == KindPointer)
    return T.Extents.size() <= (V.Lang == LangFortran ? 1u : 0u);
  return (T.Kind == KindArray || T.Kind == KindDynarray) && T.Extents.size() == 1;
}

// An element of the array the loop's iteration selects with unit stride:
// the subscript is the loop variable, plus a constant.
bool unitStride(const Use &U, const ScopeNode &Loop) {
  if (!U.IsElement || U.Subscripts.size() != 1)
    return false;
  const AffineForm &S = U.Subscripts.front();
  if (!S.Valid || S.Indirect || S.Coefficients.size() != 1)
    return false;
  auto [Var, Coefficient] = *S.Coefficients.begin();
  return Var == Loop.Induction.get() && std::llabs(Coefficient * Loop.Step) == 1;
}

// A field the use reaches without a subscript of its own: a scalar.
bool scalarField(const FieldInfo &F) { return !F.Pointer && !F.Allocatable && !F.Array; }

std::shared_ptr<ZQOpaqueCheck> separateArrays(const ScopeNode &Loop, const VarInfo &V,
                                              const std::vector<FieldUse> &Used) {
  auto C = newLoopCheck(CheckArrayOfStructs, Loop.Begin);
  size_t All = V.Type->Fields.size(), Unused = All - Used.size();
  bool Fortran = V.Lang == LangFortran;
  std::string Element = V.Name + (Fortran ? "(" : "[") + Loop.Induction->Name + (Fortran ? ")" : "]");
  C->Suggestion = "The loop uses " + std::string(Used.size() == 1 ? "only the field " : "only the fields ") +
                  fieldNames(Used) + " of the " + std::to_string(All) + " of '" + Element +
                  "', so consecutive iterations step over " +
                  (Unused == 1 ? "the field it does not use" : "the " + std::to_string(Unused) + " fields it does not use") +
                  " and the cache lines it loads carry them: store each field in an array of its own "
                  "(a structure of arrays), so that the loop reads " +
                  fieldNames(Used) + " consecutively";
  ZQOpaqueCheckRelatedCode R = fieldsRelated("Fields of '" + V.Name + "' the loop uses", Used);
  for (ZQOpaqueCheckRelatedCodeItem &I : R.Items)
    I.Title = Element + (Fortran ? "%" : ".") + *I.Title;
  C->mutableRelated().push_back(std::move(R));
  C->Context.OuterLoop = Loop.Begin;
  return C;
}

class ArrayOfStructsChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &, SourceTexts &,
            LoopChecks &Out) const override {
    if (!Loop.Induction || (Loop.Step != 1 && Loop.Step != -1))
      return;
    std::vector<const Use *> Uses = Loop.allUses();
    std::map<const VarInfo *, bool> Judged;
    for (const Use *U : Uses) {
      const VarInfo &V = *U->Var;
      if (!V.Type || !arrayOfStructs(V) || !Judged.emplace(&V, true).second)
        continue;
      bool Strided = std::all_of(Uses.begin(), Uses.end(), [&](const Use *W) {
        if (W->Var.get() != &V)
          return true;
        const FieldInfo *F = fieldOf(V, W->Member);
        return F && scalarField(*F) && unitStride(*W, Loop);
      });
      if (!Strided)
        continue;
      std::optional<std::vector<FieldUse>> Used = fieldsReached(V, Uses);
      if (Used && Used->size() < V.Type->Fields.size())
        Out.push_back(separateArrays(Loop, V, *Used));
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeArrayOfStructsChecks() {
  return std::make_unique<ArrayOfStructsChecks>();
}

} // namespace zq
