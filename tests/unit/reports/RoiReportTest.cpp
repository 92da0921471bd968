/*
 * Feeds small hand-made runs to computeRoiModel and reads the resulting tables cell by cell as
 * text. RoiRun bundles the report, the execution statistics and the model; a test adjusts the
 * first two, computes the model, then wraps it in content providers for effort, savings and
 * checks. The expected strings therefore cover the arithmetic and the number formatting together.
 * The cases also reach the limits, where savings would turn negative or exceed 64 bits.
 */
#include "checks/CheckCatalogue.h"
#include "cli/Tool.h"
#include "reports/RoiReport.h"
#include "results/ChecksReport.h"

#include "llvm/Support/FormatVariadic.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

using namespace talvo;

namespace {

// Row defaults to 0 because the effort and savings tables are read from their first row alone.
std::string cell(TabularContentProvider &Provider, uint64_t Column,
                 uint64_t Row = 0) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  Provider.printCell(OS, Column, Row);
  return Text;
}

// The search starts just past After, so passing an earlier result finds the next check of the same
// scope. It gives 0 when there is none up to 87.
ZQCheckID firstCheckOfScope(CheckScope Scope, ZQCheckID After = 0) {
  for (ZQCheckID Id = After + 1; Id <= 87; ++Id)
    if (getCheckScope(Id) == Scope)
      return Id;
  return 0;
}

/// A run of 2 files, 5 functions and 4 loops.
struct RoiRun {
  // Compiled and uncompiled functions add up to 4 + 1 = 5, and supported and other loops to 3 + 1
  // = 4.
  RoiRun() {
    Stats.filesByLanguage[SourceLanguage::Fortran].analyzed = 2;
    Stats.compiledFunctions = 4;
    Stats.uncompiledFunctions = 1;
    Stats.fullySupportedLoops = 3;
    Stats.otherLoops = 1;
  }
  // The count is assigned, not added: a second call for the same check replaces the first.
  void report(ZQCheckID Id, uint32_t Count) {
    Report.occurrences[SourceLanguage::Fortran][Id] = Count;
  }

  ExecutionInfo Info;
  // Initialized from Info, which has to stay declared above it because members are built in
  // declaration order.
  TalvoExecutionStats Stats{Info};
  ChecksReport Report;
  RoiModel Model;
};

TEST(RoiReport, ShortFloats) {
  struct Case {
    double value;
    const char *plain, *hours;
  };
  const Case Cases[] = {
      {3.0, "3", "3 hours"},       {2.5, "2.50", "2.50 hours"},
      {0.004, "~0", "~0 hours"},   {0, "0", "0 hours"},
      {1.0, "1", "1 hour"},        {1.5, "1.50", "1.50 hour"},
      {0.5, "0.50", "0.50 hours"}, {1234.567, "1234.57", "1234.57 hours"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(llvm::formatv("{0}", ShortFloatFormat(C.value)).str(), C.plain);
    EXPECT_EQ(
        llvm::formatv("{0}", ShortFloatPluralizeAdapter(C.value, "hour")).str(),
        C.hours);
  }
}

// File1 is selected but never reported, so it adds to the hours by hand and to the count of file
// checks, yet nothing to the hours with the tool.
TEST(RoiReport, ModelMatchesTheHandComputation) {
  RoiRun Run;
  ZQCheckID Loop = firstCheckOfScope(CheckScope::Loop);
  ZQCheckID Function = firstCheckOfScope(CheckScope::Function);
  ZQCheckID File1 = firstCheckOfScope(CheckScope::File);
  ZQCheckID File2 = firstCheckOfScope(CheckScope::File, File1);
  Run.report(Loop, 2);
  Run.report(Function, 1);
  Run.report(File2, 3);
  computeRoiModel(Run.Model, {Loop, Function, File1, File2}, Run.Report,
                  Run.Stats, 20000, 1600, 1.5f, false);
  // Loops 4 x 1 x 1.5 = 6, functions 5 x 1 x 1.5 = 7.5, files 2 x 2 x 1.5
  // = 6: 19.5 hours by hand; 6 reported x 1.5 = 9 hours with the tool;
  // 10.5 / 1600 = 0.0065625 developers, x 20000 = 131.25 euro.
  RoiImpactOnDevEffortContentProvider Effort(Run.Model);
  EXPECT_EQ(cell(Effort, 0), "19.50 hours");
  EXPECT_EQ(cell(Effort, 1), "9 hours");
  EXPECT_EQ(cell(Effort, 2), "10.50 hours");
  RoiImpactOnCostSavingsContentProvider Savings(Run.Model);
  EXPECT_EQ(cell(Savings, 0), "1600 hours");
  // The cell is rounded but the savings are not computed from it: 0.01 x 20000 would give 200
  // euro, not 131.
  EXPECT_EQ(cell(Savings, 1), "0.01");
  EXPECT_EQ(cell(Savings, 2), "€20,000");
  // 131.25 loses its fraction, as amounts are shown in whole euros.
  EXPECT_EQ(cell(Savings, 3), "€131");
  RoiCheckersContentProvider Checkers(Run.Model);
  // The columns are scope, number of checks, reported occurrences and places to inspect. The
  // totals are 1 + 1 + 2 = 4 checks and 2 + 1 + 3 = 6 occurrences; loops, functions and files are
  // different units, so their sum is "n/a".
  const char *Expected[4][4] = {{"Loop", "1", "2", "4"},
                                {"Function", "1", "1", "5"},
                                {"File", "2", "3", "2"},
                                {"Total", "4", "6", "n/a"}};
  for (uint64_t Row = 0; Row < 4; ++Row)
    for (uint64_t Column = 0; Column < 4; ++Column)
      EXPECT_EQ(cell(Checkers, Column, Row), Expected[Row][Column]);
}

TEST(RoiReport, HoursByHandAreNeverBelowHoursWithTheTool) {
  RoiRun Run;
  // With no loops the hours by hand would be 0, while 5 reports x 1 hour give 5 hours with the
  // tool. The former is raised to 5, so the saving is 0 and not -5.
  Run.Stats.fullySupportedLoops = Run.Stats.otherLoops = 0;
  ZQCheckID Loop = firstCheckOfScope(CheckScope::Loop);
  Run.report(Loop, 5);
  computeRoiModel(Run.Model, {Loop}, Run.Report, Run.Stats, 100000, 1800,
                  1.0f, true);
  RoiImpactOnDevEffortContentProvider Effort(Run.Model);
  EXPECT_EQ(cell(Effort, 0), "5 hours");
  EXPECT_EQ(cell(Effort, 2), "0 hours");
  RoiImpactOnCostSavingsContentProvider Savings(Run.Model);
  EXPECT_EQ(cell(Savings, 1), "0");
  EXPECT_EQ(cell(Savings, 3), "€0");
}

TEST(RoiReport, LargeFiguresNeitherWrapNorTurnNegative) {
  RoiRun Run;
  // The sum, 4,000,000,000, still fits an unsigned 32-bit integer but would be negative in a
  // signed one.
  Run.Stats.fullySupportedLoops = 3'000'000'000u;
  Run.Stats.otherLoops = 1'000'000'000u;
  ZQCheckID Loop = firstCheckOfScope(CheckScope::Loop);
  ZQCheckID Loop2 = firstCheckOfScope(CheckScope::Loop, Loop);
  // Two loop checks double the work: 4e9 loops x 2 checks x 1 hour = 8e9 hours.
  computeRoiModel(Run.Model, {Loop, Loop2}, Run.Report, Run.Stats,
                  2'000'000'000, 1, 1.0f, false);
  RoiCheckersContentProvider Checkers(Run.Model);
  EXPECT_EQ(cell(Checkers, 3, 0), "4000000000");
  RoiImpactOnCostSavingsContentProvider Savings(Run.Model);
  // 8e9 hours saved by one-hour-a-year developers at 2e9 euro each.
  EXPECT_EQ(cell(Savings, 3), "€9,223,372,036,854,775,807");
  RoiRun Small;
  computeRoiModel(Small.Model, {Loop}, Small.Report, Small.Stats,
                  2'000'000'000, 1, 1.0f, false);
  // 4 loops x 1 hour: 4 developers at 2e9 euro, beyond 32 bits.
  RoiImpactOnCostSavingsContentProvider SmallSavings(Small.Model);
  EXPECT_EQ(cell(SmallSavings, 3), "€8,000,000,000");
  // Rounding to nearest would give 1235.
  EXPECT_EQ(truncateToWholeEuros(1234.99), 1234);
}

} // namespace
