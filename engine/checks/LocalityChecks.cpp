// Loop nests whose memory accesses call for restructuring: tiling, when
// the innermost loop walks one matrix along its rows and another down its
// columns (36), and fission, when a gather through an index array keeps an
// otherwise independent computation from being vectorized (52).
#include "analysis/BoundsAnalysis.h"
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/LoopOpportunity.h"
#include "checks/QuotedText.h"
#include "zq/Model.h"

namespace zq {

namespace {

// Loops shorter than this fit in the cache whatever their order.
constexpr long long LocalityMinimumTrips = 32;

size_t contiguousDimension(const Use &U) {
  return U.Var->Lang == LangFortran ? 0 : U.Subscripts.size() - 1;
}

bool affineDirect(const Use &U) {
  for (const AffineForm &F : U.Subscripts)
    if (!F.Valid || F.Indirect)
      return false;
  return true;
}

// A unit step of the loop's variable moves the access by one element.
bool consecutive(const Use &U, const VarInfo *Ind) {
  size_t C = contiguousDimension(U);
  for (size_t D = 0; D < U.Subscripts.size(); ++D)
    if (D != C && U.Subscripts[D].dependsOn(Ind))
      return false;
  long long K = U.Subscripts[C].coefficientOf(Ind);
  return K == 1 || K == -1;
}

// The enclosing loop whose variable moves the access along its contiguous
// dimension while the innermost loop moves it along a slower one: the
// cache lines one iteration of that loop brings in serve the next ones,
// if they stay in the cache meanwhile.
const ScopeNode *reuseCarrier(const Use &U, const ScopeNode &Inner) {
  const VarInfo *Ind = Inner.Induction.get();
  size_t C = contiguousDimension(U);
  if (U.Subscripts[C].dependsOn(Ind))
    return nullptr;
  bool Slow = false;
  for (size_t D = 0; D < U.Subscripts.size(); ++D)
    Slow = Slow || (D != C && U.Subscripts[D].dependsOn(Ind));
  if (!Slow)
    return nullptr;
  for (ScopeRef P = Inner.Parent.lock(); P && P->IsLoop; P = P->Parent.lock()) {
    long long K = P->Induction ? U.Subscripts[C].coefficientOf(P->Induction.get()) : 0;
    if (K == 1 || K == -1)
      return P->Countable && (!P->TripCount || *P->TripCount >= LocalityMinimumTrips) ? P.get() : nullptr;
  }
  return nullptr;
}

bool matrixAccess(const Use &U) {
  return U.IsElement && U.Member.empty() && U.Subscripts.size() >= 2 && U.Var->Type &&
         affineDirect(U);
}

class LocalityChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &,
            LoopChecks &Out) const override {
    if (!Loop.Children.empty() || !Loop.Countable || !Loop.Induction ||
        (Loop.Step != 1 && Loop.Step != -1) || (Loop.TripCount && *Loop.TripCount < LocalityMinimumTrips))
      return;
    if (auto C = tiling(Loop))
      Out.push_back(std::move(C));
    if (auto C = gatherFission(Loop, Analysis))
      Out.push_back(std::move(C));
  }

private:
  static std::shared_ptr<ZQOpaqueCheck> tiling(const ScopeNode &Loop) {
    const VarInfo *Ind = Loop.Induction.get();
    const Use *Along = nullptr, *Across = nullptr;
    const ScopeNode *Carrier = nullptr;
    for (const Use &U : Loop.uses()) {
      if (!matrixAccess(U))
        continue;
      if (!Along && consecutive(U, Ind))
        Along = &U;
      else if (const ScopeNode *P = !Across ? reuseCarrier(U, Loop) : nullptr) {
        Across = &U;
        Carrier = P;
      }
    }
    if (!Along || !Across)
      return nullptr;
    auto C = newLoopCheck(CheckLoopTiling, Carrier->Begin);
    C->Context.OuterLoop = Carrier->Begin;
    C->Context.InnerLoop = Loop.Begin;
    std::string Inner = quoted(Ind->Name), Outer = quoted(Carrier->Induction->Name);
    C->Suggestion = "The loop over " + Inner + " walks " + quoted(accessText(*Along)) +
                    " along consecutive elements but " + quoted(accessText(*Across)) +
                    " across them, one cache line per iteration, and the loop over " + Outer +
                    " comes back to those lines only after " + Inner +
                    " has run through: tile the loops over " + Outer + " and " + Inner +
                    " (blocks of, say, 32 by 32) so that the lines of " +
                    quoted(Across->Var->Name) + " are reused while they are in the cache";
    ZQOpaqueCheckRelatedCode R;
    R.Subtitle = "Accesses of the innermost loop";
    R.Items.push_back({Along->Where, accessText(*Along) + " (consecutive)"});
    R.Items.push_back({Across->Where, accessText(*Across) + " (non-consecutive)"});
    C->mutableRelated().push_back(std::move(R));
    return C;
  }

  static std::shared_ptr<ZQOpaqueCheck> gatherFission(const ScopeNode &Loop,
                                                      const ZQOpaqueAnalysis &Analysis) {
    if (Analysis.sections().empty() || Loop.HasUnknownCalls || Loop.HasEarlyExit ||
        Loop.Ops.Flops < 2)
      return nullptr;
    LoopPattern P = patternOf(Analysis.sections().front());
    if (P != LoopPattern::Forall && P != LoopPattern::Reduction)
      return nullptr;
    for (const ZQOpaqueUsedVariable &UV : Analysis.sections().front().Variables)
      if (UV.Compute == ZQComputePattern_Recurrence ||
          UV.Compute == ZQComputePattern_LoopCarriedDependencies)
        return nullptr;
    const VarInfo *Ind = Loop.Induction.get();
    std::vector<const Use *> Gathers;
    bool Consecutive = false;
    for (const Use &U : Loop.uses()) {
      if (!U.IsElement || U.Subscripts.empty())
        continue;
      bool Indirect = false;
      for (const AffineForm &F : U.Subscripts)
        Indirect = Indirect || F.Indirect;
      if (Indirect && U.Kind != UseKind::Read)
        return nullptr; // a scatter: the fission does not help
      if (Indirect)
        Gathers.push_back(&U);
      else if (U.Member.empty() && affineDirect(U) && consecutive(U, Ind))
        Consecutive = true;
    }
    // The gather must leave a computation on consecutive elements behind.
    if (Gathers.empty() || !Consecutive)
      return nullptr;
    auto C = newLoopCheck(CheckGatherFission, Loop.Begin);
    C->Context.OuterLoop = Loop.Begin;
    std::string Names;
    for (const Use *U : Gathers)
      if (Names.find(quoted(accessText(*U))) == std::string::npos)
        Names += (Names.empty() ? "" : ", ") + quoted(accessText(*U));
    C->Suggestion = "The loop gathers " + Names +
                    " through an index array, which keeps the rest of its work from being "
                    "vectorized: split it in two, a first loop that copies the gathered "
                    "elements into a contiguous temporary array and a second loop that "
                    "computes on the temporary and vectorizes";
    ZQOpaqueCheckRelatedCode R;
    R.Subtitle = "Gathered accesses";
    for (const Use *U : Gathers)
      R.Items.push_back({U->Where, accessText(*U)});
    C->mutableRelated().push_back(std::move(R));
    return C;
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeLocalityChecks() { return std::make_unique<LocalityChecks>(); }

} // namespace zq
