// Loops whose iterations can run on threads (44 forall, 45 scalar
// reduction, 46 sparse reduction) or on an accelerator (49, 50, 51): the
// outermost loop of a nest that the dependence analysis finds free of
// loop-carried dependences, not annotated already.
#include "analysis/LoopAnalysis.h"
#include "checks/Detectors.h"
#include "checks/LoopOpportunity.h"
#include "zq/CodeGen.h"
#include "zq/Model.h"

namespace zq {

namespace {

bool candidate(const ZQOpaqueAnalysis &A) {
  return (A.insight().Candidates & ZQCandidate_Multithreading) && !A.sections().empty() &&
         patternOf(A.sections().front()) != LoopPattern::None;
}

// Whether a loop around this one is a candidate itself: the opportunity is
// reported there.
bool enclosingCandidate(const ScopeNode &Loop) {
  for (ScopeRef P = Loop.Parent.lock(); P && P->IsLoop; P = P->Parent.lock()) {
    ZQOpaqueAnalysisConfig Config;
    Config.Loop = P;
    if (candidate(*analyzeLoop(Config)))
      return true;
  }
  return false;
}

class ParallelOpportunityChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    if (!candidate(Analysis) || underDirective(Loop) ||
        tooShortFor(Loop, ZQCandidate_Multithreading) || enclosingCandidate(Loop))
      return;
    const ZQOpaqueAnalyzedSection &Section = Analysis.sections().front();
    LoopPattern P = patternOf(Section);
    bool Fortran = Loop.Lang == LangFortran;
    ZQOpaqueCheckAutoFixContext X;
    for (const ZQOpaqueUsedVariable &UV : Section.Variables) {
      bool Scalar = UV.Var->Type->Kind == KindScalar;
      if (UV.Compute == ZQComputePattern_Reduction && Scalar) {
        X.ScalarReduction = true;
        X.ExplicitPrivatization.push_back(UV.Var);
      }
    }

    ZQCheckID Threads = P == LoopPattern::Forall      ? CheckMultithreadingForall
                        : P == LoopPattern::Reduction ? CheckMultithreadingReduction
                                                      : CheckMultithreadingSparse;
    auto T = std::make_shared<ZQOpaqueCheck>();
    T->Id = Threads;
    T->Positions.push_back(Loop.Begin);
    T->Suggestion = std::string("The iterations of the loop are independent") +
                    (P == LoopPattern::Forall ? "" : " apart from the reductions") +
                    ": run them on threads with " +
                    (Fortran ? "'!$omp parallel do'" : "'#pragma omp parallel for'");
    T->Context = X;
    // Every kind the code generator writes for the loop is offered, and
    // only those: do concurrent where Fortran can state it, tasks where
    // the clauses allow them.
    if (P == LoopPattern::Forall)
      offerAutoFixes(*T, Loop, Analysis, Texts,
                     {ZQAutoFix_OmpParallelLoop, ZQAutoFix_OmpParallelTaskloop,
                      ZQAutoFix_OmpParallelTasking, ZQAutoFix_NativeParallel});
    else
      offerAutoFixes(*T, Loop, Analysis, Texts,
                     {ZQAutoFix_OmpParallelLoop, ZQAutoFix_OmpPrivatizedParallelLoop,
                      ZQAutoFix_OmpParallelTaskloop, ZQAutoFix_OmpParallelTasking,
                      ZQAutoFix_NativeParallel});
    Out.push_back(std::move(T));

    if (!(Analysis.insight().Candidates & ZQCandidate_Offloading))
      return;
    auto G = std::make_shared<ZQOpaqueCheck>();
    G->Id = P == LoopPattern::Forall      ? CheckOffloadingForall
            : P == LoopPattern::Reduction ? CheckOffloadingReduction
                                          : CheckOffloadingSparse;
    G->Positions.push_back(Loop.Begin);
    G->Suggestion = "The iterations of the loop are independent" +
                    std::string(P == LoopPattern::Forall ? "" : " apart from the reductions") +
                    ": offload them to an accelerator with OpenMP 'target' or OpenACC";
    G->Context = X;
    // Fortran states the offload natively too: do concurrent, which
    // compilers that offload standard parallelism run on the device.
    if (Fortran)
      offerAutoFixes(*G, Loop, Analysis, Texts,
                     {ZQAutoFix_OmpTargetParallelLoop, ZQAutoFix_AccParallelLoop,
                      ZQAutoFix_NativeParallel});
    else
      offerAutoFixes(*G, Loop, Analysis, Texts, {ZQAutoFix_OmpTargetParallelLoop, ZQAutoFix_AccParallelLoop});
    Out.push_back(std::move(G));
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeParallelOpportunityChecks() {
  return std::make_unique<ParallelOpportunityChecks>();
}

} // namespace zq
