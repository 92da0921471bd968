// Remarks on innermost loops whose shape may keep compilers from
// vectorizing them: strided (82), conditional (83), a trip count that an
// enclosing loop makes short and unknown (84), and unpredictable indirect
// accesses (85).
#include "analysis/BoundForm.h"
#include "checks/AccessIrregularity.h"
#include "checks/Detectors.h"

#include <algorithm>

namespace zq {

namespace {

// The uses the remark is about, as related code.
struct Remark {
  ZQCheckID Id;
  const char *Subtitle;
  const char *Suggestion;
  // Items fill up while the uses are walked; the subtitle is copied in only once the remark is
  // reported, and the whole object then moves into the check.
  ZQOpaqueCheckRelatedCode Related;
};

std::string elementTitle(const Use &U) { return U.Var->Name; }

// The enclosing loop whose variable a bound of Loop names, or null.
const ScopeNode *boundingLoop(const ScopeNode &Loop) {
  // Either bound may fail to parse; the other one alone can still tie the loop to an enclosing
  // loop.
  std::optional<BoundForm> Lower = parseBound(Loop.LowerText, Loop.Lang);
  std::optional<BoundForm> Upper = parseBound(Loop.UpperText, Loop.Lang);
  // The walk goes outwards and stops at the first match, so the nearest loop wins: for a bound "i
  // + j" inside a loop over i and, within it, one over j, the j loop is returned. The first scope
  // that is not a loop ends the search.
  for (auto P = Loop.Parent.lock(); P && P->IsLoop; P = P->Parent.lock()) {
    if (!P->Induction)
      continue;
    std::string Name = boundName(P->Induction->Name, Loop.Lang);
    if ((Lower && Lower->Names.count(Name)) || (Upper && Upper->Names.count(Name)))
      return P.get();
  }
  return nullptr;
}

class VectorizationRemarks final : public CheckDetector {
public:
  // One call can add up to four checks, one per kind of remark; a kind whose item list stays empty
  // adds none.
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &, SourceTexts &, LoopChecks &Out) const override {
    // Innermost counted loops without calls the compiler cannot see into:
    // the loops a compiler tries to vectorize.
    if (!Loop.Children.empty() || !Loop.Countable || !Loop.Induction || Loop.Step == 0 ||
        Loop.HasUnknownCalls || Loop.HasEarlyExit)
      return;
    Remark Strided{CheckRemarkStrided, "Strided accesses",
                   "Accesses that skip elements need gathers or several loads per vector: "
                   "make the innermost loop walk consecutive elements",
                   {}};
    Remark Indirect{CheckRemarkUnpredictable, "Accesses through an index",
                    "Addresses that come from an index array are known only at run time and "
                    "need gather or scatter instructions: compute the indices, or sort or "
                    "gather the data before the loop",
                    {}};
    Remark Conditional{CheckRemarkConditional, "Uses under a condition",
                       "Statements under a condition need masked vector instructions: move "
                       "invariant conditions out of the loop or compute both branches and "
                       "select",
                       {}};
    // A guard counts only if it starts strictly inside the loop. With the loop at offsets 100 to
    // 200, a condition at 140 marks the uses under it; one at 80 was decided before the loop began
    // and needs no mask.
    uint64_t From = Loop.Begin.FileOffset, To = Loop.End.FileOffset;
    // The guard test comes before the filter on subscripts, so scalars count there too, and one
    // use can appear under two remarks.
    for (const Use &U : Loop.uses()) {
      if (U.GuardBegin > From && U.GuardBegin < To)
        Conditional.Related.Items.push_back({U.Where, U.Var->Name});
      // Subscripts that are not linear (a[i*n+j]) are left out: their
      // stride is not known.
      if (!U.IsElement || U.Subscripts.empty() || !U.Var->Type ||
          std::any_of(U.Subscripts.begin(), U.Subscripts.end(),
                      [](const AffineForm &F) { return !F.Valid && !F.Indirect; }))
        continue;
      // Only the returned class decides; Stride is not read after the call.
      long long Stride = 0;
      Irregular K = classifyAccess(U, Loop, Stride);
      if (K == Irregular::Strided || K == Irregular::NonConsecutive)
        Strided.Related.Items.push_back({U.Where, elementTitle(U)});
      else if (K == Irregular::Indirect)
        Indirect.Related.Items.push_back({U.Where, elementTitle(U)});
    }
    Remark Short{CheckRemarkShortTripCount, "Bounds of the loop",
                 "The trip count changes with an enclosing loop and is short on some of its "
                 "iterations: vector code then runs mostly in its remainder loop; consider "
                 "interchanging the loops or padding the iteration space",
                 {}};
    // A known trip count rules this remark out, whatever the bounds name.
    if (!Loop.TripCount)
      if (const ScopeNode *Outer = boundingLoop(Loop))
        Short.Related.Items.push_back(
            {Outer->Begin, "bounds depend on '" + Outer->Induction->Name + "'"});
    // The order of this list is the order in which the checks reach Out. Pointers let the body
    // change and move from the remarks themselves.
    for (Remark *R : {&Strided, &Conditional, &Short, &Indirect}) {
      if (R->Related.Items.empty())
        continue;
      auto C = std::make_shared<ZQOpaqueCheck>();
      C->Id = R->Id;
      C->Positions.push_back(Loop.Begin);
      C->Suggestion = R->Suggestion;
      R->Related.Subtitle = R->Subtitle;
      // Related code is listed in source order; uses at the same offset keep the order in which
      // Loop.uses() gave them.
      std::stable_sort(R->Related.Items.begin(), R->Related.Items.end(),
                       [](const auto &A, const auto &B) {
                         return A.Where.FileOffset < B.Where.FileOffset;
                       });
      // The move gives the items away, so R->Related must not be read after this line.
      C->mutableRelated().push_back(std::move(R->Related));
      C->Context.InnerLoop = Loop.Begin;
      Out.push_back(std::move(C));
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeVectorizationRemarks() {
  return std::make_unique<VectorizationRemarks>();
}

} // namespace zq
