// Data-sharing of OpenMP parallel loops as written in the directive:
// variables left to the implicit rules (4), a directive without
// `default(none)` (5), and read-only variables given private copies (6).
#include "checks/AnnotatedLoop.h"
#include "checks/ArraySection.h"
#include "checks/Detectors.h"
#include "checks/QuotedText.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

std::string joined(const std::vector<std::string> &Items, const char *Separator) {
  std::string Out;
  for (const std::string &I : Items)
    Out += (Out.empty() ? "" : Separator) + I;
  return Out;
}

// Clauses joined by name: "shared(a) shared(b)" becomes "shared(a, b)";
// clauses with a modifier (reductions) stay as they are.
std::string mergedClauses(const std::vector<std::string> &Clauses) {
  std::vector<std::pair<std::string, std::vector<std::string>>> ByName;
  for (const std::string &C : Clauses) {
    size_t Open = C.find('(');
    if (Open == std::string::npos || C.back() != ')' || C.find(':') != std::string::npos) {
      ByName.push_back({C, {}});
      continue;
    }
    std::string Name = C.substr(0, Open), Item = C.substr(Open + 1, C.size() - Open - 2);
    auto It = std::find_if(ByName.begin(), ByName.end(),
                           [&](const auto &P) { return P.first == Name && !P.second.empty(); });
    if (It == ByName.end())
      ByName.push_back({Name, {Item}});
    else if (std::find(It->second.begin(), It->second.end(), Item) == It->second.end())
      It->second.push_back(Item);
  }
  std::vector<std::string> Out;
  for (const auto &[Name, Items] : ByName)
    Out.push_back(Items.empty() ? Name : Name + "(" + joined(Items, ", ") + ")");
  return joined(Out, " ");
}

// A variable of the loop with the clause it needs: the analysis' OpenMP
// clause (its offload clause on a device), or a private copy for a
// temporary that the data-race checks find left shared.
struct Scoped {
  const ZQOpaqueUsedVariable *UV;
  std::vector<const Use *> Uses;
  std::string Clause;
  const std::string &clause() const { return Clause; }
};

// The clause of a shared temporary: private, or lastprivate when the
// function reads its value after the loop.
std::string temporaryClause(const AnnotatedLoop &A, const VarInfo &V) {
  return (A.readAfterLoop(V) ? "lastprivate(" : "private(") + V.Name + ")";
}

// Variables whose data-sharing the directive leaves to OpenMP's implicit
// rules: neither named in a clause nor predetermined private.
std::vector<Scoped> implicitlyShared(const AnnotatedLoop &A) {
  std::vector<Scoped> Out;
  // On a device, a variable a data clause names is scoped by it.
  bool Offloaded = A.Directive.offloaded();
  int Which = Offloaded ? 1 : 0;
  for (const ZQOpaqueUsedVariable &UV : A.Section.Variables) {
    const VarInfo &V = *UV.Var;
    VariableSharing S = A.sharingOf(V);
    if (S.Explicit || S.Kind != Sharing::Shared || UV.Clauses[Which].empty())
      continue;
    if (Offloaded && std::any_of(A.Directive.Clauses.begin(), A.Directive.Clauses.end(),
                                 [&](const Clause &C) {
                                   return (dataClause(C.Name) || C.Name == "is_device_ptr" ||
                                           C.Name == "has_device_addr") &&
                                          std::any_of(C.Items.begin(), C.Items.end(),
                                                      [&](const ClauseItem &I) {
                                                        return sameName(V.Lang, I.Name, V.Name);
                                                      });
                                 }))
      continue;
    std::vector<const Use *> Uses = A.usesOf(V);
    if (Uses.empty())
      continue;
    std::string Clause = !Offloaded && A.Directive.ompParallelLoop() && A.sharedTemporary(UV)
                             ? temporaryClause(A, V)
                             : UV.Clauses[Which];
    Out.push_back({&UV, std::move(Uses), std::move(Clause)});
  }
  return Out;
}

std::shared_ptr<ZQOpaqueCheck> missingScoping(const AnnotatedLoop &A,
                                              const std::vector<Scoped> &Implicit) {
  auto C = newLoopCheck(CheckDeclareOpenMPScoping, A.Directive.Where);
  std::vector<std::string> Names, Clauses;
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = "Variables without an explicit data-sharing clause";
  for (const Scoped &S : Implicit) {
    Names.push_back(quoted(S.UV->Var->Name));
    Clauses.push_back(S.clause());
    R.Items.push_back({S.Uses.front()->Where, S.UV->Var->Name + " (" + S.clause() + ")"});
    if (S.clause().rfind("shared", 0) != 0 && S.clause().rfind("map", 0) != 0)
      C->Context.ExplicitPrivatization.push_back(S.UV->Var);
    C->Context.ScalarReduction =
        C->Context.ScalarReduction || (S.UV->Compute == ZQComputePattern_Reduction &&
                                       S.UV->Var->Type->Kind == KindScalar);
  }
  C->Suggestion = "The directive leaves the data-sharing of " + joined(Names, ", ") +
                  " to OpenMP's implicit rules: declare " + (Names.size() > 1 ? "them" : "it") +
                  " explicitly with '" + mergedClauses(Clauses) + "'";
  C->mutableRelated().push_back(A.directiveRelated());
  C->mutableRelated().push_back(std::move(R));
  C->Context.OuterLoop = A.Loop.Begin;
  return C;
}

std::shared_ptr<ZQOpaqueCheck> defaultScoping(const AnnotatedLoop &A) {
  auto C = newLoopCheck(CheckDisableDefaultScoping, A.Directive.Where);
  std::vector<const Clause *> Default = A.Directive.clauses("default");
  C->Suggestion = (Default.empty() ? std::string("The directive lets OpenMP scope the variables it does not name")
                                   : "'default(" + Default.front()->Argument +
                                         ")' scopes the variables the directive does not name") +
                  ": add 'default(none)' so that the compiler asks for an explicit "
                  "data-sharing clause for every variable of the loop";
  C->mutableRelated().push_back(A.directiveRelated());
  C->Context.OuterLoop = A.Loop.Begin;
  return C;
}

std::shared_ptr<ZQOpaqueCheck> readOnlyPrivate(const AnnotatedLoop &A, const VarInfo &V,
                                               const Clause &Named,
                                               const std::vector<const Use *> &Uses) {
  auto C = newLoopCheck(CheckReadOnlyPrivatization, A.Directive.Where);
  std::string What = V.Type->Kind == KindScalar ? "" : " whole";
  C->Suggestion = "The loop only reads " + quoted(V.Name) + ", yet '" + Named.Name +
                  "' gives every thread a" + What + " copy of it: make it 'shared(" + V.Name +
                  ")' instead";
  C->mutableRelated().push_back(A.directiveRelated());
  C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", Uses));
  C->Context.OuterLoop = A.Loop.Begin;
  C->Context.Variable = V.Declaration;
  return C;
}

class OpenMPScopingChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.ompParallelLoop())
      return;
    std::vector<const Clause *> Default = A->Directive.clauses("default");
    bool None = std::any_of(Default.begin(), Default.end(),
                            [](const Clause *C) { return C->Argument == "none"; });
    // With default(none) the compiler already asks for every variable's
    // clause; an unresolved analysis may not know every variable.
    if (!None && !A->Section.Unresolved) {
      std::vector<Scoped> Implicit = implicitlyShared(*A);
      if (!Implicit.empty())
        Out.push_back(missingScoping(*A, Implicit));
    }
    if (!None)
      Out.push_back(defaultScoping(*A));
    // On a device, firstprivate is how scalars reach the threads.
    bool Offloaded = A->Directive.offloaded();
    for (const ZQOpaqueUsedVariable &UV : A->Section.Variables) {
      const VarInfo &V = *UV.Var;
      const Clause *Named = A->Directive.listing(V.Name, V.Lang, {"firstprivate"});
      if (!Named || Offloaded || UV.Usage != ZQAccessKind_Read ||
          A->Directive.listing(V.Name, V.Lang, {"lastprivate", "reduction"}))
        continue;
      std::vector<const Use *> Uses = A->usesOf(V);
      // A copy passed to a call or whose address is taken may be changed
      // there.
      if (Uses.empty() ||
          std::any_of(Uses.begin(), Uses.end(), [](const Use *U) { return U->Escapes; }))
        continue;
      Out.push_back(readOnlyPrivate(*A, V, *Named, Uses));
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeOpenMPScopingChecks() {
  return std::make_unique<OpenMPScopingChecks>();
}

} // namespace zq
