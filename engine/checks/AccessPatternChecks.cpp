// Element accesses of an innermost loop that do not move through memory
// one element at a time: strided (31), non-consecutive (32: along a slower
// dimension, or through a subscript that is not linear) and indirect (33)
// accesses, one check per kind and loop listing them.
#include "checks/AccessIrregularity.h"
#include "checks/Detectors.h"

#include <cstdlib>

namespace zq {

namespace {

// Holds no state between loops: what is found for one loop lives in locals of loop() and leaves
// through Out.
class AccessPatternChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &, SourceTexts &, LoopChecks &Out) const override {
    // Innermost counted loops: their accesses are the ones vectors load.
    if (!Loop.Children.empty() || !Loop.Countable || !Loop.Induction || Loop.Step == 0)
      return;
    // One slot per irregular kind, indexed by the enum value minus 1: Strided uses 0,
    // NonConsecutive 1 and Indirect 2. Changing the order of Irregular or adding a kind means
    // changing this array too.
    struct Found {
      std::shared_ptr<ZQOpaqueCheck> Check;
      ZQOpaqueCheckRelatedCode Related;
    } Kinds[3];
    for (const Use &U : Loop.uses()) {
      // Only element accesses with subscripts, without a structure member and with a known type
      // are classified. The test for empty subscripts also meets what classifyAccess requires, as
      // it indexes the contiguous one.
      if (!U.IsElement || U.Subscripts.empty() || !U.Member.empty() || !U.Var->Type)
        continue;
      long long Stride = 0;
      Irregular K = classifyAccess(U, Loop, Stride);
      if (K == Irregular::None)
        continue;
      Found &F = Kinds[static_cast<int>(K) - 1];
      // The title keeps the sign of the stride while the suggestion uses its absolute value:
      // a[-2*i] with step 1 is listed as "(stride -2)" and described as accessed every 2 elements.
      std::string Title = U.Var->Name + (K == Irregular::Strided ? " (stride " + std::to_string(Stride) + ")"
                                         : K == Irregular::Indirect ? " (through an index)"
                                                                    : " (non-consecutive)");
      // The first access of a kind creates the check and settles its position and the variable its
      // suggestion names. With a[2*i] followed by b[4*i], the suggestion speaks of a and its 2
      // elements, and b appears only in the related code.
      if (!F.Check) {
        F.Check = std::make_shared<ZQOpaqueCheck>();
        F.Check->Id = K == Irregular::Strided          ? CheckStridedAccess
                      : K == Irregular::NonConsecutive ? CheckNonConsecutiveAccess
                                                       : CheckIndirectAccess;
        F.Check->Positions.push_back(U.Where);
        F.Related.Subtitle = K == Irregular::Strided          ? "Strided accesses"
                             : K == Irregular::NonConsecutive ? "Non-consecutive accesses"
                                                              : "Indirect accesses";
        F.Check->Suggestion =
            K == Irregular::Strided
                ? "'" + U.Var->Name + "' is accessed every " + std::to_string(std::llabs(Stride)) +
                      " elements: change the data layout (split the interleaved fields into "
                      "arrays of their own) so that the loop reads consecutive elements"
            : K == Irregular::NonConsecutive
                ? "'" + U.Var->Name + "' is accessed along a dimension that is not contiguous "
                      "in memory: interchange the loops or transpose the data so that the "
                      "innermost loop walks the contiguous dimension"
                : "'" + U.Var->Name + "' is accessed through an index array: if the indices "
                      "follow a pattern, compute them instead, or gather the elements into a "
                      "contiguous array before the loop";
      }
      // Runs for the first access as well as the later ones, so the related code lists each access
      // of the kind, repeated variables included.
      F.Related.Items.push_back({U.Where, Title});
    }
    for (Found &F : Kinds)
      if (F.Check) {
        // The related code is attached only now because it grows until the last use has been seen.
        // Checks leave in slot order, strided, non-consecutive, indirect, and a kind without
        // accesses produces none.
        F.Check->mutableRelated().push_back(std::move(F.Related));
        Out.push_back(std::move(F.Check));
      }
  }
};

} // namespace

// The class is local to this source file, so other code obtains the detector through this function
// and sees it only as a CheckDetector.
std::unique_ptr<CheckDetector> makeAccessPatternChecks() {
  return std::make_unique<AccessPatternChecks>();
}

} // namespace zq
