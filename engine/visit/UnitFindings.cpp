// The findings of a unit, made off the visit's thread.
#include "visit/UnitFindings.h"

#include "analysis/LoopAnalysis.h"
#include "checks/CompilerFlagChecks.h"
#include "model/Function.h"

namespace zq {

std::vector<UnitCheck> checksOfUnit(const TranslationUnit &Unit, const ZQOpaqueInvocation &Inv) {
  std::vector<UnitCheck> Checks = compilerFlagChecks(Inv, Unit);
  std::vector<UnitCheck> Own = unitChecks(Unit);
  Checks.insert(Checks.end(), std::make_move_iterator(Own.begin()),
                std::make_move_iterator(Own.end()));
  return Checks;
}

LoopChecks checksOfLoop(const ScopeNode &Loop, const std::shared_ptr<ZQOpaqueAnalysis> &Analysis) {
  LoopChecks Checks = loopChecks(Loop, *Analysis);
  for (const std::shared_ptr<ZQOpaqueCheck> &C : Checks)
    if (!C->LoopAnalysis)
      C->LoopAnalysis = Analysis;
  return Checks;
}

LoopFindings findLoop(const ZQOpaqueAnalysisConfig &Config, bool WithChecks) {
  LoopFindings Out;
  Out.Analysis = analyzeLoop(Config);
  if (WithChecks)
    Out.Checks = checksOfLoop(*Config.Loop, Out.Analysis);
  return Out;
}

namespace {

void findLoops(const ScopeRef &Node, bool WithChecks, UnitFindings &Out) {
  if (!Node)
    return;
  if (Node->IsLoop) {
    ZQOpaqueAnalysisConfig Config;
    Config.Loop = Node;
    Out.Loops.emplace(Node.get(), findLoop(Config, WithChecks));
  }
  for (const ScopeRef &Child : Node->Children)
    findLoops(Child, WithChecks, Out);
}

} // namespace

UnitFindings findUnit(const TranslationUnit &Unit, const ZQOpaqueInvocation &Inv,
                      bool WithChecks) {
  UnitFindings Out;
  Out.WithChecks = WithChecks;
  if (WithChecks)
    Out.Checks = checksOfUnit(Unit, Inv);
  for (const auto &F : Unit.Functions)
    findLoops(F->Body, WithChecks, Out);
  return Out;
}

} // namespace zq
