// The estimate of the developer effort and cost that the tool saves: the
// hours a developer would spend verifying every enabled check by hand on
// every file, function and loop, against the hours spent on the checks
// actually reported.
#ifndef TALVO_REPORTS_ROIMODEL_H
#define TALVO_REPORTS_ROIMODEL_H

#include "checks/CheckCatalogue.h"
#include "results/TalvoExecutionStats.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"

#include <cstdint>
#include <map>

namespace talvo {

struct ChecksReport;

struct RoiScopeRow {
  /// Enabled check identifiers of the scope.
  int64_t enabledCheckers = 0;
  /// How often those checks were reported in the run.
  int64_t reportedOccurrences = 0;
  /// Files, functions or loops that the run analysed.
  int64_t items = 0;
  /// The manual-inspection effort: items x checkers x checker effort.
  double hours = 0;
};

struct RoiModel {
  /// In euro.
  int32_t developerCostPerYear = 100000;
  int32_t developerHoursPerYear = 1800;
  /// Hours to verify one check by hand on one item.
  float checkerEffort = 1.0f;
  bool usesDefaultParameters = true;
  /// Loop, Function and File, always all three.
  std::map<CheckScope, RoiScopeRow> rows;
  int64_t totalCheckers = 0;
  int64_t totalReported = 0;
  double hoursWithout = 0;
  double hoursWith = 0;
  double hoursSaved = 0;
  double developersSavedPerYear = 0;
  /// In euro.
  double costSavedPerYear = 0;
};

/// Fills Model for the enabled check identifiers Ids. Counts are 64-bit,
/// so no figure wraps.
void computeRoiModel(RoiModel &Model, llvm::ArrayRef<ZQCheckID> Ids,
                     const ChecksReport &Report,
                     const TalvoExecutionStats &Stats,
                     int32_t DeveloperCostPerYear,
                     int32_t DeveloperHoursPerYear, float CheckerEffort,
                     bool UsesDefaultParameters);

/// Value truncated toward zero, kept within 0 and the largest int64_t.
int64_t truncateToWholeEuros(double Value);

} // namespace talvo

#endif
