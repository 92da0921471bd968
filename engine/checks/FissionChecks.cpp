// Innermost loops that distribution splits into a vectorizable part and a
// sequential one: some statements carry a dependence between iterations,
// others do not take part in it, and no dependence cycle joins the two
// (18); when a scalar passes values between the parts, it must become an
// array first (19).
#include "analysis/BoundsAnalysis.h"
#include "analysis/LoopDistribution.h"
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/LoopOpportunity.h"
#include "checks/QuotedText.h"
#include "zq/CodeGen.h"
#include "zq/Model.h"

#include <algorithm>

namespace zq {

namespace {

// Loops shorter than a vector register holds are not worth splitting.
constexpr long long FissionMinimumTrips = 4;
// The vectorizable part must load or store this many array elements: a
// lone copy of one value is not worth a loop of its own.
constexpr size_t MinimumElementAccesses = 2;

// An element use is shown with its subscripts, any other use by the bare variable name. In the
// second case Var must be set, as it is dereferenced without a test.
std::string textOf(const Use &U) { return U.IsElement ? accessText(U) : U.Var->Name; }

// "line 4", "lines 4 and 6", "lines 4, 5 and 6".
std::string linesOf(const LoopDistribution &D, const std::vector<unsigned> &Statements) {
  // Statements holds indexes into D.Statements, not line numbers. Two statements written on one
  // line yield a single entry.
  std::vector<unsigned> Lines;
  for (unsigned I : Statements)
    if (std::find(Lines.begin(), Lines.end(), D.Statements[I].Where.Line) == Lines.end())
      Lines.push_back(D.Statements[I].Where.Line);
  std::sort(Lines.begin(), Lines.end());
  std::string Out = Lines.size() == 1 ? "line " : "lines ";
  for (size_t K = 0; K < Lines.size(); ++K)
    Out += (K == 0 ? "" : K + 1 == Lines.size() ? " and " : ", ") + std::to_string(Lines[K]);
  return Out;
}

// Related code naming each access as written: "a[i-1] (read)".
ZQOpaqueCheckRelatedCode accessesRelated(const std::string &Subtitle,
                                         const std::vector<const Use *> &Uses) {
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = Subtitle;
  for (const Use *U : Uses)
    R.Items.push_back({U->Where, textOf(*U) + (U->Kind == UseKind::Read    ? " (read)"
                                               : U->Kind == UseKind::Write ? " (written)"
                                                                           : " (updated)")});
  return R;
}

// The scalar case is tested first, so the text of To is needed only when From is an array element
// and the two ends differ. Equal pointers mean one access that conflicts with itself across
// iterations.
std::string blockingText(const CarriedDependence &B) {
  if (!B.From->IsElement)
    return quoted(B.From->Var->Name) + " carries its value from one iteration to the next";
  if (B.From == B.To)
    return quoted(textOf(*B.From)) + " may touch one element in different iterations";
  return quoted(textOf(*B.From)) + " in one iteration and " + quoted(textOf(*B.To)) +
         " in a later one touch the same element";
}

// Keeps no state between loops: loop() filters and distributes one loop and adds at most one
// check, whose text and related code report() builds.
class FissionChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &,
            LoopChecks &Out) const override {
    // The test for empty sections must come first, because front() is taken below. An unknown trip
    // count passes; a known count of 3 is rejected and 4 is accepted.
    if (Analysis.sections().empty() || (Analysis.insight().Candidates & ZQCandidate_Simd) ||
        underDirective(Loop) || (Loop.TripCount && *Loop.TripCount < FissionMinimumTrips))
      return;
    std::optional<LoopDistribution> D = distributeLoop(Loop, Analysis.sections().front());
    // At least two resulting loops are needed for a split, and report() dereferences Blocking.From
    // without testing it.
    if (!D || D->Loops.size() < 2 || !D->Blocking.From)
      return;
    // Flattens the distributed loops into two groups of statement indexes. With loops {0}
    // vectorizable, {1} sequential and {2} vectorizable, Vector becomes {0, 2} and Sequential {1};
    // the order of the loops themselves survives only in D->Loops.
    std::vector<unsigned> Vector, Sequential;
    for (const DistributedLoop &P : D->Loops)
      (P.Sequential ? Sequential : Vector).insert((P.Sequential ? Sequential : Vector).end(),
                                                  P.Statements.begin(), P.Statements.end());
    // Adds one for each element use and nothing for scalars, so two element uses suffice and one
    // does not. An empty Vector also stops here, so report() gets at least one vectorizable
    // statement.
    size_t Elements = 0;
    for (unsigned I : Vector)
      for (const Use *U : D->Statements[I].Uses)
        Elements += U->IsElement;
    if (Elements < MinimumElementAccesses)
      return;
    Out.push_back(report(Loop, *D, Vector, Sequential));
  }

private:
  static std::shared_ptr<ZQOpaqueCheck> report(const ScopeNode &Loop, const LoopDistribution &D,
                                               const std::vector<unsigned> &Vector,
                                               const std::vector<unsigned> &Sequential) {
    // One promoted scalar is enough to turn the report from check 18 into check 19.
    bool Promote = !D.Promoted.empty();
    auto C = newLoopCheck(Promote ? CheckFissionPromotion : CheckFission, Loop.Begin);
    C->Context.OuterLoop = Loop.Begin;
    std::string Plan;
    for (size_t K = 0; K < D.Loops.size(); ++K)
      Plan += (K ? "; " : "") + std::to_string(K + 1) + ") " + linesOf(D, D.Loops[K].Statements) +
              (D.Loops[K].Sequential ? ", which stays sequential" : ", which vectorizes");
    // The text ends without a full stop, because the promotion advice, when present, supplies its
    // own before continuing.
    std::string Text = "The dependence between iterations through " +
                    quoted(D.Blocking.From->Var->Name) + " (" + blockingText(D.Blocking) +
                    ") keeps the statements at " + linesOf(D, Sequential) +
                    " from being vectorized, and the loop with them, but those at " +
                    linesOf(D, Vector) + " take no part in it: split the loop into " +
                    std::to_string(D.Loops.size()) + " loops over the same iterations, " + Plan;
    if (Promote) {
      std::string Names;
      for (size_t K = 0; K < D.Promoted.size(); ++K)
        Names += (K == 0 ? "" : K + 1 == D.Promoted.size() ? " and " : ", ") +
                 quoted(D.Promoted[K]->Name);
      Text += ". The scalar" + std::string(D.Promoted.size() > 1 ? "s " : " ") + Names +
                       " passes values from one part to the other within an iteration: promote " +
                       (D.Promoted.size() > 1 ? "them to arrays" : "it to an array") +
                       " with one element per iteration, written by the first loop and read by "
                       "the later one";
    }
    C->Suggestion = std::move(Text);
    // When both ends are the same use it is listed once. Otherwise To must be non-null too, since
    // accessesRelated dereferences each entry.
    std::vector<const Use *> Blocking = {D.Blocking.From};
    if (D.Blocking.To != D.Blocking.From)
      Blocking.push_back(D.Blocking.To);
    C->mutableRelated().push_back(accessesRelated("Dependence that blocks vectorization", Blocking));
    // Reads are left out, so this list shows what the vectorizable statements write or update,
    // scalars included.
    std::vector<const Use *> Stores;
    for (unsigned I : Vector)
      for (const Use *U : D.Statements[I].Uses)
        if (U->Kind != UseKind::Read)
          Stores.push_back(U);
    C->mutableRelated().push_back(accessesRelated("Statements of the vectorizable part", Stores));
    // Each promoted scalar gets its own entry, with its uses from the statements of both parts.
    // Matching is by VarInfo pointer rather than by name, so another variable with the same name
    // is not mixed in.
    for (const VarInfo *V : D.Promoted) {
      std::vector<const Use *> Uses;
      for (const LoopStatement &S : D.Statements)
        for (const Use *U : S.Uses)
          if (U->Var.get() == V)
            Uses.push_back(U);
      C->mutableRelated().push_back(accessesRelated("Scalar to promote: " + quoted(V->Name), Uses));
    }
    return C;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFissionChecks() { return std::make_unique<FissionChecks>(); }

} // namespace zq
