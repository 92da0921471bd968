/*
 * Turns counts of enabled checks, their reports and the analysed code into hours, developers and
 * euros. computeRoiModel overwrites the whole model in one pass: first the rows per scope, then
 * the totals drawn from them, then the savings, where each figure builds on the one before.
 * truncateToWholeEuros stands apart and prepares an amount for printing.
 */
#include "reports/RoiModel.h"

#include "results/ChecksReport.h"

#include <cmath>
#include <limits>

namespace talvo {

void computeRoiModel(RoiModel &Model, llvm::ArrayRef<ZQCheckID> Ids,
                     const ChecksReport &Report,
                     const TalvoExecutionStats &Stats,
                     int32_t DeveloperCostPerYear,
                     int32_t DeveloperHoursPerYear, float CheckerEffort,
                     bool UsesDefaultParameters) {
  Model.rows.clear();
  for (CheckScope Scope :
       {CheckScope::Loop, CheckScope::Function, CheckScope::File})
    Model.rows[Scope] = RoiScopeRow();
  Model.developerCostPerYear = DeveloperCostPerYear;
  Model.developerHoursPerYear = DeveloperHoursPerYear;
  Model.checkerEffort = CheckerEffort;
  Model.usesDefaultParameters = UsesDefaultParameters;

  for (ZQCheckID Id : Ids) {
    auto Row = Model.rows.find(getCheckScope(Id));
    if (Row == Model.rows.end())
      continue;
    ++Row->second.enabledCheckers;
    Row->second.reportedOccurrences += Report.countOccurrences(Id);
  }
  Model.rows[CheckScope::Loop].items =
      int64_t(Stats.fullySupportedLoops) + Stats.otherLoops;
  Model.rows[CheckScope::Function].items =
      int64_t(Stats.compiledFunctions) + Stats.uncompiledFunctions;
  // The loops and functions are those of the analysed files: the files are
  // too, so that every scope counts one population.
  Model.rows[CheckScope::File].items = Stats.countAnalyzedFiles();

  Model.totalCheckers = 0;
  Model.totalReported = 0;
  Model.hoursWithout = 0;
  for (auto &[Scope, Row] : Model.rows) {
    // The product of the counts is formed in int64_t and then becomes a double. With 10 loops, 3
    // loop checks and an effort of 1.5 the row gets 45 hours; 8 reports would take 12, which
    // leaves 33 saved.
    Row.hours = double(Row.items * Row.enabledCheckers) * CheckerEffort;
    Model.totalCheckers += Row.enabledCheckers;
    Model.totalReported += Row.reportedOccurrences;
    Model.hoursWithout += Row.hours;
  }
  Model.hoursWith = double(Model.totalReported) * CheckerEffort;
  // Verifying what was reported never takes longer than verifying by hand.
  if (Model.hoursWith > Model.hoursWithout)
    Model.hoursWithout = Model.hoursWith;
  Model.hoursSaved = Model.hoursWithout - Model.hoursWith;
  Model.developersSavedPerYear = Model.hoursSaved / DeveloperHoursPerYear;
  Model.costSavedPerYear = Model.developersSavedPerYear * DeveloperCostPerYear;
}

int64_t truncateToWholeEuros(double Value) {
  constexpr double Largest = double(std::numeric_limits<int64_t>::max());
  // Written as a negation so that NaN, for which every ordered comparison is false, also gives 0.
  if (!(Value > 0))
    return 0;
  // As a double the largest int64_t rounds up to 2^63, so >= also stops the first value whose cast
  // would overflow.
  if (Value >= Largest)
    return std::numeric_limits<int64_t>::max();
  return int64_t(std::trunc(Value));
}

} // namespace talvo
