// The findings of a unit, made off the visit's thread.
#include "visit/UnitFindings.h"

#include "analysis/LoopAnalysis.h"
#include "checks/CompilerFlagChecks.h"
#include "model/Function.h"

namespace zq {

// Gathers the checks of a parsed unit and an analysis for each loop in its functions' bodies.
// findUnit takes the unit's checks first, then walks each body's scope tree through findLoops,
// which calls findLoop at every loop node. The results are keyed by the node's address, so they
// are of use only while the unit's tree lives. prepareCheckHandles is a later pass over finished
// findings.
std::vector<UnitCheck> checksOfUnit(const TranslationUnit &Unit, const ZQOpaqueInvocation &Inv) {
  std::vector<UnitCheck> Checks = compilerFlagChecks(Inv, Unit);
  std::vector<UnitCheck> Own = unitChecks(Unit);
  Checks.insert(Checks.end(), std::make_move_iterator(Own.begin()),
                std::make_move_iterator(Own.end()));
  return Checks;
}

LoopChecks checksOfLoop(const ScopeNode &Loop, const std::shared_ptr<ZQOpaqueAnalysis> &Analysis,
                        SourceTexts &Texts) {
  LoopChecks Checks = loopChecks(Loop, *Analysis, Texts);
  // A check that already has an analysis keeps it; the others share ownership of this one.
  for (const std::shared_ptr<ZQOpaqueCheck> &C : Checks)
    if (!C->LoopAnalysis)
      C->LoopAnalysis = Analysis;
  return Checks;
}

LoopFindings findLoop(const ZQOpaqueAnalysisConfig &Config, bool WithChecks, SourceTexts &Texts) {
  LoopFindings Out;
  Out.Analysis = analyzeLoop(Config);
  Out.Analysis->GnuFortran = Config.GnuFortran;
  if (WithChecks)
    Out.Checks = checksOfLoop(*Config.Loop, Out.Analysis, Texts);
  return Out;
}

namespace {

void findLoops(const ScopeRef &Node, bool GnuFortran, bool WithChecks, SourceTexts &Texts,
               UnitFindings &Out) {
  if (!Node)
    return;
  if (Node->IsLoop) {
    ZQOpaqueAnalysisConfig Config;
    Config.Loop = Node;
    Config.GnuFortran = GnuFortran;
    Out.Loops.emplace(Node.get(), findLoop(Config, WithChecks, Texts));
  }
  // Children of a loop are walked too, so a nest of three loops gives three entries.
  for (const ScopeRef &Child : Node->Children)
    findLoops(Child, GnuFortran, WithChecks, Texts, Out);
}

} // namespace

UnitFindings findUnit(const TranslationUnit &Unit, const ZQOpaqueInvocation &Inv,
                      bool WithChecks) {
  UnitFindings Out;
  Out.WithChecks = WithChecks;
  if (WithChecks)
    Out.Checks = checksOfUnit(Unit, Inv);
  // Shared by all loops of the unit, so texts read for one serve the next.
  SourceTexts Texts;
  bool GnuFortran = compilesWithGnuFortran(Inv);
  for (const auto &F : Unit.Functions)
    findLoops(F->Body, GnuFortran, WithChecks, Texts, Out);
  return Out;
}

void prepareCheckHandles(const UnitFindings &Findings) {
  for (const UnitCheck &C : Findings.Checks)
    C.Check->Positions.prepareLoan();
  for (const auto &[Loop, Found] : Findings.Loops)
    for (const std::shared_ptr<ZQOpaqueCheck> &C : Found.Checks)
      C->Positions.prepareLoan();
}

} // namespace zq
