// Offloaded loops that use the device poorly: an OpenMP target construct
// without teams (9), data clauses that copy variables the loop never uses
// (11) or array elements it never touches (13).
#include "checks/AnnotatedLoop.h"
#include "checks/ArraySection.h"
#include "checks/Detectors.h"
#include "checks/QuotedText.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

// The construct words of each directive above the loop.
std::vector<std::vector<std::string>> directives(const LoopDirective &D) {
  std::vector<std::vector<std::string>> Out;
  for (const std::string &W : D.Words) {
    if (W == "omp" || W == "acc" || Out.empty())
      Out.emplace_back();
    Out.back().push_back(W);
  }
  return Out;
}

bool holds(const std::vector<std::string> &Words, std::string_view W) {
  return std::find(Words.begin(), Words.end(), W) != Words.end();
}

// A standalone data directive (enter data, exit data, update): what it
// copies outlives the loop.
bool standalone(const std::vector<std::string> &Words) {
  return holds(Words, "enter") || holds(Words, "exit") || holds(Words, "update");
}

// The data clauses bind to the loop alone: in C every directive above the
// loop applies to the statement that follows it, the loop; in Fortran a
// construct may reach past the loop to its end directive, so only a single
// combined directive holding the loop construct is judged.
bool clausesBindToLoop(const AnnotatedLoop &A) {
  std::vector<std::vector<std::string>> Ds = directives(A.Directive);
  if (std::any_of(Ds.begin(), Ds.end(), standalone))
    return false;
  if (A.Loop.Lang != LangFortran)
    return true;
  return Ds.size() == 1 && (holds(Ds[0], "do") || holds(Ds[0], "loop"));
}

// Clauses that copy data between host and device; `present` and the
// allocating ones (`create`, `map(alloc: ...)`) copy nothing.
bool copies(const Clause &C) {
  if (!dataClause(C.Name) || C.Name == "present" || C.Name == "create")
    return false;
  return C.Name != "map" || (C.Modifier.find("alloc") == std::string::npos &&
                             C.Modifier.find("release") == std::string::npos &&
                             C.Modifier.find("delete") == std::string::npos);
}

// Whether a name of the clause appears among the loop's uses at all (a
// variable the analysis left out of its sections still counts).
bool mentioned(const AnnotatedLoop &A, const std::string &Name) {
  for (const Use *U : A.Loop.allUses())
    if (sameName(U->Var->Lang, U->Var->Name, Name))
      return true;
  return false;
}

std::string written(const Clause &C) { return C.Name + "(" + C.Argument + ")"; }

std::shared_ptr<ZQOpaqueCheck> withoutTeams(const AnnotatedLoop &A) {
  auto C = newLoopCheck(CheckOpenMPTeams, A.Directive.Where);
  bool Fortran = A.Loop.Lang == LangFortran;
  std::string Combined = Fortran ? "'!$omp target teams distribute parallel do'"
                                 : "'#pragma omp target teams distribute parallel for'";
  C->Suggestion = "'" + A.Directive.Text +
                  "' runs the loop on a single team of threads, which uses one compute "
                  "unit of the GPU: create a league of teams and distribute the iterations "
                  "over them, as in " + Combined;
  C->mutableRelated().push_back(A.directiveRelated());
  C->Context.OuterLoop = A.Loop.Begin;
  return C;
}

std::shared_ptr<ZQOpaqueCheck> unusedCopy(const AnnotatedLoop &A, const Clause &C,
                                          const ClauseItem &Item) {
  auto K = newLoopCheck(CheckUnusedGpuCopy, A.Directive.Where);
  K->Suggestion = quoted(written(C)) + " copies " + quoted(Item.Name + Item.Section) +
                  " between the host and the GPU, but the loop never uses " +
                  quoted(Item.Name) + ": remove it from the clause";
  K->mutableRelated().push_back(A.directiveRelated());
  return K;
}

// The elements of the variable the loop touches, when every use of it is
// an element access with a known footprint.
std::optional<std::string> touched(const AnnotatedLoop &A, const ZQOpaqueUsedVariable &UV) {
  if (!UV.Footprint || UV.Uses.empty())
    return std::nullopt;
  for (const ZQOpaqueUsedVariableUse &U : UV.Uses)
    if (!U.Access || !U.Footprint || !U.Member.empty())
      return std::nullopt;
  for (const Use *U : A.usesOf(*UV.Var))
    if (U->Escapes || !U->IsElement)
      return std::nullopt;
  return UV.Footprint->Text;
}

// Whether the copied section provably holds elements past the used one
// while covering it: every bound known, none short, one beyond.
bool copiesMore(const std::vector<Extent> &Copied, const std::vector<Extent> &Used) {
  if (Copied.empty() || Copied.size() != Used.size())
    return false;
  bool More = false;
  for (size_t D = 0; D < Copied.size(); ++D) {
    std::optional<long long> Below = gap(Used[D].First, Copied[D].First);
    std::optional<long long> Above = gap(Copied[D].Last, Used[D].Last);
    if (!Below || !Above || *Below < 0 || *Above < 0)
      return false;
    More = More || *Below > 0 || *Above > 0;
  }
  return More;
}

std::shared_ptr<ZQOpaqueCheck> extraElements(const AnnotatedLoop &A, const Clause &C,
                                             const ClauseItem &Item, const std::string &Used) {
  auto K = newLoopCheck(CheckUnneededGpuElements, A.Directive.Where);
  K->Suggestion = quoted(written(C)) + " copies " + Item.Name + Item.Section +
                  ", but the loop only uses " + Used + ": copy only '" + Used + "'";
  K->mutableRelated().push_back(A.directiveRelated());
  K->mutableRelated().push_back(
      usesRelated("Uses of '" + Item.Name + "' in the loop", A.usesOf(*A.usedVariable(Item.Name)->Var)));
  return K;
}

class GpuOffloadChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.offloaded())
      return;
    if (runsOnOneTeam(*A))
      Out.push_back(withoutTeams(*A));
    if (!clausesBindToLoop(*A))
      return;
    for (const Clause &C : A->Directive.Clauses) {
      if (!copies(C))
        continue;
      for (const ClauseItem &Item : C.Items) {
        const ZQOpaqueUsedVariable *UV = A->usedVariable(Item.Name);
        if (!UV) {
          if (!A->Section.Unresolved && !mentioned(*A, Item.Name))
            Out.push_back(unusedCopy(*A, C, Item));
          continue;
        }
        if (Item.Section.empty())
          continue;
        std::optional<std::string> Used = touched(*A, *UV);
        if (!Used)
          continue;
        size_t Open = Used->find_first_of(UV->Var->Lang == LangFortran ? "(" : "[");
        if (Open != std::string::npos &&
            copiesMore(extents(Item.Section, UV->Var->Lang),
                       extents(Used->substr(Open), UV->Var->Lang)))
          Out.push_back(extraElements(*A, C, Item, *Used));
      }
    }
  }

private:
  // An OpenMP target construct that runs the loop without a league of
  // teams: `target parallel for`, or `target` alone above the loop.
  static bool runsOnOneTeam(const AnnotatedLoop &A) {
    if (A.Directive.Words.front() != "omp" || A.Directive.has("teams"))
      return false;
    bool Target = false;
    for (const std::vector<std::string> &D : directives(A.Directive))
      Target = Target || (holds(D, "target") && !holds(D, "data") && !standalone(D));
    if (!Target)
      return false;
    // `target loop` and `target simd` leave the binding to the
    // implementation or run one thread's vector lanes.
    return A.Directive.has("parallel") ||
           (!A.Directive.has("loop") && !A.Directive.has("simd") && !A.Directive.has("for") &&
            !A.Directive.has("do"));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeGpuOffloadChecks() {
  return std::make_unique<GpuOffloadChecks>();
}

} // namespace zq
