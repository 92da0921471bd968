// Structures copied whole of which only some fields are used (10): a C
// structure passed by value to a function, or a structure or derived-type
// object copied to the GPU for an offloaded loop. Every call or launch
// moves the fields nobody reads.
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/RecordFields.h"

#include <algorithm>

namespace zq {

namespace {

// The fields used, when they are fewer than the structure's (two or more).
std::optional<std::vector<FieldUse>> someFields(const VarInfo &V,
                                                const std::vector<const Use *> &Uses) {
  if (!V.Type || V.Type->Kind != KindDerived || V.Type->Fields.size() < 2)
    return std::nullopt;
  std::optional<std::vector<FieldUse>> Used = fieldsReached(V, Uses);
  if (!Used || Used->size() >= V.Type->Fields.size())
    return std::nullopt;
  return Used;
}

std::string count(size_t N, const char *Noun) {
  return std::to_string(N) + " " + Noun + (N == 1 ? "" : "s");
}

// The clause that copies only the fields used: "map(to: s.x, s.m)".
std::string fieldsClause(const AnnotatedLoop &A, const VarInfo &V,
                         const std::vector<FieldUse> &Used, const std::vector<const Use *> &Uses) {
  bool Written = std::any_of(Uses.begin(), Uses.end(), [&](const Use *U) {
    return U->Var.get() == &V && U->Kind != UseKind::Read;
  });
  bool OpenACC = A.Directive.Words.front() == "acc";
  std::string List;
  // A C pointer member is copied with the elements it points to.
  for (const auto &[F, U] : Used)
    List += (List.empty() ? "" : ", ") + V.Name + (V.Lang == LangFortran ? "%" : ".") + F->Name +
            (V.Lang != LangFortran && F->Pointer ? "[start:length]" : "");
  if (OpenACC)
    return (Written ? "copy(" : "copyin(") + List + ")";
  return (Written ? "map(tofrom: " : "map(to: ") + List + ")";
}

class RequiredFieldsChecks final : public CheckDetector {
public:
  // C structures passed by value. C++ is left out: the model does not
  // tell a reference parameter from a copy.
  void unit(const TranslationUnit &Unit, CheckCollector &Out) const override {
    for (const auto &F : Unit.Functions) {
      if (F->Lang != LangC)
        continue;
      std::vector<const Use *> Uses = F->Body->allUses();
      for (const VarInfo *V : F->Body->allDeclared()) {
        if (!V->IsParameter)
          continue;
        std::optional<std::vector<FieldUse>> Used = someFields(*V, Uses);
        if (!Used)
          continue;
        ZQOpaqueCheck &C = Out.functionCheck(CheckRequiredFields, V->Declaration);
        C.Suggestion = "'" + F->Name + "' receives the structure '" + V->Name +
                       "' by value, a copy of its " + count(V->Type->Fields.size(), "field") +
                       " on every call, but uses only " + fieldNames(*Used) +
                       ": pass " +
                       (Used->size() == 1 ? "that field as an argument" : "those fields as arguments") +
                       " instead";
        C.mutableRelated().push_back(
            fieldsRelated("Fields of '" + V->Name + "' that '" + F->Name + "' uses", *Used));
      }
    }
  }

  // Structures copied to the GPU whole, by a data clause or implicitly.
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.offloaded() || defaultPresent(*A))
      return;
    std::vector<const Use *> Uses = Loop.allUses();
    std::vector<const VarInfo *> Seen;
    for (const Use *U : Uses) {
      const VarInfo &V = *U->Var;
      if (std::find(Seen.begin(), Seen.end(), &V) != Seen.end())
        continue;
      Seen.push_back(&V);
      if (A->declaredInside(V) || deviceAddress(*A, V))
        continue;
      const Clause *C = wholeCopy(*A, V);
      if (!C && named(*A, V))
        continue; // members or sections of it are named instead
      if (C && (C->Name == "present" || C->Name == "create" ||
                C->Modifier.find("alloc") != std::string::npos))
        continue;
      std::optional<std::vector<FieldUse>> Used = someFields(V, Uses);
      if (!Used)
        continue;
      auto K = newLoopCheck(CheckRequiredFields, A->Directive.Where);
      K->Suggestion = (C ? "'" + C->Name + "(" + C->Argument + ")' copies" : std::string("The directive implicitly copies")) +
                      " all " + count(V.Type->Fields.size(), "field") + " of the " +
                      recordWord(V.Lang) + " '" + V.Name + "' between the host and the GPU, but the loop uses only " +
                      fieldNames(*Used) + ": copy only what it uses, as in '" +
                      fieldsClause(*A, V, *Used, Uses) + "'";
      K->mutableRelated().push_back(A->directiveRelated());
      K->mutableRelated().push_back(fieldsRelated("Fields of '" + V.Name + "' the loop uses", *Used));
      Out.push_back(std::move(K));
    }
  }

private:
  static bool named(const AnnotatedLoop &A, const VarInfo &V) {
    for (const Clause &C : A.Directive.Clauses)
      for (const ClauseItem &I : C.Items)
        if (sameName(V.Lang, I.Name, V.Name))
          return true;
    return false;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeRequiredFieldsChecks() {
  return std::make_unique<RequiredFieldsChecks>();
}

} // namespace zq
