// Scalars an OpenMP parallel loop makes private where a private copy loses
// a value: read before the iteration writes it (79), or read after the
// loop, where a private copy leaves it undefined (81).
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/QuotedText.h"
#include "zq/Model.h"

namespace zq {

namespace {

class PrivatizationChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.ompParallelLoop())
      return;
    for (const ZQOpaqueUsedVariable &UV : A->Section.Variables) {
      const VarInfo &V = *UV.Var;
      VariableSharing S = A->sharingOf(V);
      // Scalars named in a private or lastprivate clause; arrays and
      // structures are copied whole and not followed element by element.
      // The variables of the loops the construct runs (its own and those
      // collapse joins to it) get their values from the construct, so
      // naming them private is valid.
      if (!S.Explicit || (S.Kind != Sharing::Private && S.Kind != Sharing::LastPrivate) ||
          V.Type->Kind != KindScalar || A->innerInduction(V) || A->constructInduction(V))
        continue;
      std::vector<const Use *> Uses = A->usesOf(V);
      if (Uses.empty())
        continue;
      // A C address taken first (get(i, &k)): what receives it may as
      // well set the copy as read it, so nothing is reported.
      if (Uses.front()->Kind != UseKind::Write) {
        if (V.Lang == LangFortran || !addressPassed(*Uses.front()))
          Out.push_back(readBeforeWritten(*A, UV, Uses));
        continue;
      }
      // The copy is written first on every iteration; a read after the loop
      // then needs the last iteration's value.
      bool Temporary = UV.Clauses[0].rfind("lastprivate", 0) == 0;
      const Use *After = A->nextUseAfter(V);
      if (S.Kind == Sharing::Private && Temporary && After && A->readsValue(*After))
        Out.push_back(missingLastPrivate(*A, V, Uses, *After));
    }
  }

private:
  static bool addressPassed(const Use &U) {
    return U.Kind == UseKind::Update && U.Escapes && U.UpdateOp == '?';
  }

  static std::shared_ptr<ZQOpaqueCheck> readBeforeWritten(const AnnotatedLoop &A,
                                                          const ZQOpaqueUsedVariable &UV,
                                                          const std::vector<const Use *> &Uses) {
    const VarInfo &V = *UV.Var;
    auto C = newLoopCheck(CheckIncorrectPrivatization, Uses.front()->Where);
    std::string Instead = UV.Compute == ZQComputePattern_Reduction && !UV.Clauses[0].empty()
                              ? UV.Clauses[0]
                              : "firstprivate(" + V.Name + ")";
    bool Written = UV.Usage != ZQAccessKind_Read;
    C->Suggestion = "The private copies of " + quoted(V.Name) +
                    " start uninitialised, but the loop reads " + quoted(V.Name) +
                    " before writing it: use '" + Instead + "'" +
                    (Written ? "" : " or leave it shared, since the loop only reads it");
    C->mutableRelated().push_back(A.directiveRelated());
    C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
    return C;
  }

  static std::shared_ptr<ZQOpaqueCheck> missingLastPrivate(const AnnotatedLoop &A,
                                                           const VarInfo &V,
                                                           const std::vector<const Use *> &Uses,
                                                           const Use &After) {
    auto C = newLoopCheck(CheckMissingLastPrivate, Uses.front()->Where);
    C->Suggestion = quoted(V.Name) + " is read after the loop, where its private copies are "
                    "gone and its value is undefined: use 'lastprivate(" + V.Name +
                    ")' instead of 'private(" + V.Name + ")'";
    C->mutableRelated().push_back(A.directiveRelated());
    std::vector<const Use *> Shown = Uses;
    Shown.push_back(&After);
    C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop and after it", Shown));
    return C;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makePrivatizationChecks() {
  return std::make_unique<PrivatizationChecks>();
}

} // namespace zq
