/*
 * Builds the full detector list by calling each family's factory once and moving the returned
 * unique_ptr into one vector, which the caller then owns. The order of the push_back lines is the
 * order the visit runs the detectors in, so moving a line changes that sequence. A family whose
 * factory is declared in the header takes part through this list only once it also has a line
 * here.
 */
#include "checks/Detectors.h"

namespace zq {

std::vector<std::unique_ptr<CheckDetector>> makeCheckDetectors() {
  std::vector<std::unique_ptr<CheckDetector>> All;
  All.push_back(makeFortranDeclarationChecks());
  All.push_back(makeFortranLegacyChecks());
  All.push_back(makeFortranInterfaceChecks());
  All.push_back(makeFortranUseChecks());
  All.push_back(makeFortranDataFlowChecks());
  All.push_back(makeFortranDerivedTypeChecks());
  All.push_back(makeUnusedVariableChecks());
  All.push_back(makeGlobalVariableChecks());
  All.push_back(makeFortranRecursionChecks());
  All.push_back(makeFortranInvariantConditionChecks());
  All.push_back(makeFortranIncrementChecks());
  All.push_back(makeParallelOpportunityChecks());
  All.push_back(makeVectorizationOpportunityChecks());
  All.push_back(makeRestrictChecks());
  All.push_back(makeAccessPatternChecks());
  All.push_back(makeInterchangeChecks());
  All.push_back(makeDataRaceChecks());
  All.push_back(makePrivatizationChecks());
  All.push_back(makeGpuDataRangeChecks());
  All.push_back(makeBoundsChecks());
  All.push_back(makeLocalityChecks());
  All.push_back(makeOpenMPScopingChecks());
  All.push_back(makeGpuOffloadChecks());
  All.push_back(makeVectorizationRemarks());
  All.push_back(makeFortranPointerAssignmentChecks());
  All.push_back(makeFissionChecks());
  All.push_back(makeFortranPurityChecks());
  All.push_back(makeGpuDeepCopyChecks());
  All.push_back(makeArrayOfStructsChecks());
  All.push_back(makeRequiredFieldsChecks());
  return All;
}

} // namespace zq
