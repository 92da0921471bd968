// What a visit reports about one parsed unit besides its model: the checks
// of the file and of its functions, and the analysis of each loop with the
// checks that follow from it. Worker threads find them ahead of the events;
// the visit delivers them in its own order, and finds anything the tool
// changed the question for (a loop given temporaries) itself.
#ifndef ZQ_VISIT_UNITFINDINGS_H
#define ZQ_VISIT_UNITFINDINGS_H

#include "checks/CheckDetector.h"
#include "model/Analysis.h"
#include "model/Invocation.h"
#include "model/TranslationUnit.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace zq {

/// A loop's analysis without temporaries, and its checks (each one pointing
/// back at the analysis).
struct LoopFindings {
  std::shared_ptr<ZQOpaqueAnalysis> Analysis;
  LoopChecks Checks;
};

struct UnitFindings {
  /// Whether the checks were looked for; without them only the analyses are
  /// here.
  bool WithChecks = false;
  /// The compiler flag checks, then the unit's own: file checks first, then
  /// each function's, as the events deliver them.
  std::vector<UnitCheck> Checks;
  std::unordered_map<const ScopeNode *, LoopFindings> Loops;
};

/// The checks of a unit in the order its events deliver them.
std::vector<UnitCheck> checksOfUnit(const TranslationUnit &Unit, const ZQOpaqueInvocation &Inv);

/// The checks of a loop after its analysis, each pointing back at it; Texts
/// holds the files of the loop's unit read so far.
LoopChecks checksOfLoop(const ScopeNode &Loop, const std::shared_ptr<ZQOpaqueAnalysis> &Analysis,
                        SourceTexts &Texts);

/// A loop's analysis for the given configuration, and its checks when asked.
LoopFindings findLoop(const ZQOpaqueAnalysisConfig &Config, bool WithChecks, SourceTexts &Texts);

/// Everything the events of the unit report. Reads only the unit and the
/// invocation: safe on any thread that has the unit to itself.
UnitFindings findUnit(const TranslationUnit &Unit, const ZQOpaqueInvocation &Inv,
                      bool WithChecks);

/// Makes ahead the handles the tool asks each check of the findings for
/// (its positions), so that the visit's thread does not allocate them.
void prepareCheckHandles(const UnitFindings &Findings);

} // namespace zq

#endif
