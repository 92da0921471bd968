// Innermost loops that SIMD instructions can run (47 forall, 48 scalar
// reduction): the dependence analysis finds no loop-carried dependence,
// no call that is not a math function and no indirect update, and no
// directive annotates the loop already.
#include "checks/Detectors.h"
#include "checks/LoopOpportunity.h"
#include "zq/CodeGen.h"

namespace zq {

namespace {

class VectorizationOpportunityChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    if (!(Analysis.insight().Candidates & ZQCandidate_Simd) || Analysis.sections().empty() ||
        !Loop.Children.empty() || Loop.Parallelized ||
        tooShortFor(Loop, ZQCandidate_Simd))
      return;
    LoopPattern P = patternOf(Analysis.sections().front());
    if (P != LoopPattern::Forall && P != LoopPattern::Reduction)
      return;
    auto C = std::make_shared<ZQOpaqueCheck>();
    C->Id = P == LoopPattern::Forall ? CheckVectorizationForall : CheckVectorizationReduction;
    C->Positions.push_back(Loop.Begin);
    C->Suggestion = std::string("The iterations of the loop are independent") +
                    (P == LoopPattern::Forall ? "" : " apart from the reductions") +
                    ": ask the compiler to vectorize it with an OpenMP 'simd' directive";
    // Every kind the menu lists is tried, so that one the loop cannot take
    // (LLVM's pragma in Fortran) has its reason.
    offerAutoFixes(*C, Loop, Analysis, Texts,
                   {ZQAutoFix_OmpSimd, ZQAutoFix_ClangLoopVectorize, ZQAutoFix_GnuIvdep,
                    ZQAutoFix_IntelIvdep});
    Out.push_back(std::move(C));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeVectorizationOpportunityChecks() {
  return std::make_unique<VectorizationOpportunityChecks>();
}

} // namespace zq
