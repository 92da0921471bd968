/*
 * Checks the tables made from per-file technical debt figures. makeData fills a small data set,
 * makeTechnicalDebtProviders turns it into a breakdown and a total, and cell reads single cells
 * back as text without a table renderer in between. The two tests cover the full list of files and
 * the concise form.
 */
#include "reports/TechnicalDebtReport.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

using namespace talvo;

namespace {

std::string cell(TabularContentProvider &Provider, uint64_t Column,
                 uint64_t Row) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  Provider.printCell(OS, Column, Row);
  return Text;
}

TechnicalDebtData makeData() {
  TechnicalDebtData Data;
  // The files go in out of order, with ties in score, so the sorting has work to do. A file that
  // is not Timed keeps its time unset, which is different from zero: it prints as "n/a".
  auto Add = [&](const char *Path, uint64_t Score, bool Timed) {
    TechnicalDebtStatistics &S = Data.files[llvm::SmallString<128>(Path)];
    S.linesOfCode = 10;
    S.numChecks = 1;
    S.technicalDebtScore = Score;
    if (Timed)
      S.analysisTime = std::chrono::milliseconds(5);
  };
  Add("/b.f", 2, true);
  // Two scores of 3,000,000,000 add up to more than 32 bits can hold, so a narrower sum would show
  // in the total 6000000004.
  Add("/d.f", 3'000'000'000u, false);
  Add("/a.f", 2, true);
  Add("/c.f", 3'000'000'000u, true);
  Data.affectedFiles = 4;
  return Data;
}

TEST(TechnicalDebtReport, FilesByScoreThenPathWith64BitTotals) {
  TechnicalDebtData Data = makeData();
  TechnicalDebtProviders P = makeTechnicalDebtProviders(Data, false, true);
  ASSERT_EQ(P.breakdown.getColumnCount(), 5u);
  ASSERT_EQ(P.breakdown.getRowCount(), 5u);
  EXPECT_EQ(P.breakdown.getColumnTitle(0), "Target");
  EXPECT_EQ(P.breakdown.getColumnTitle(4), "Technical debt score");
  // Higher scores come first, and equal scores are ordered by path. The last argument above turns
  // measured times into "0 ms", but the unset time of "/d.f" stays "n/a" and does not spoil the
  // total.
  const char *Expected[5][5] = {
      {"/c.f", "10", "0 ms", "1", "3000000000"},
      {"/d.f", "10", "n/a", "1", "3000000000"},
      {"/a.f", "10", "0 ms", "1", "2"},
      {"/b.f", "10", "0 ms", "1", "2"},
      {"Total", "40", "0 ms", "4", "6000000004"}};
  for (uint64_t Row = 0; Row < 5; ++Row)
    for (uint64_t Column = 0; Column < 5; ++Column)
      EXPECT_EQ(cell(P.breakdown, Column, Row), Expected[Row][Column]);
  EXPECT_TRUE(P.breakdown.hasSeparatorAfterRow(3));
  EXPECT_FALSE(P.breakdown.hasSeparatorAfterRow(2));
  EXPECT_EQ(cell(P.total, 0, 0), "6000000004");
  EXPECT_EQ(cell(P.total, 1, 0), "4");
  EXPECT_EQ(P.breakdown.getColumnDescription(0), "");
}

TEST(TechnicalDebtReport, ConciseBreakdownIsTheTotalRowAlone) {
  TechnicalDebtData Data = makeData();
  // The concise form drops the "Target" column, so every other column moves one to the left. Real
  // times are kept here, and the total is 3 × 5 = 15 ms because the untimed file adds nothing.
  TechnicalDebtProviders P = makeTechnicalDebtProviders(Data, true, false);
  ASSERT_EQ(P.breakdown.getColumnCount(), 4u);
  ASSERT_EQ(P.breakdown.getRowCount(), 1u);
  EXPECT_EQ(P.breakdown.getColumnTitle(0), "Lines of code");
  EXPECT_EQ(cell(P.breakdown, 0, 0), "40");
  EXPECT_EQ(cell(P.breakdown, 1, 0), "15 ms");
  EXPECT_EQ(cell(P.breakdown, 3, 0), "6000000004");
  EXPECT_FALSE(P.breakdown.hasSeparatorAfterRow(0));

  // Without any files the total time is "0 ms" and not "n/a", and the total row is still there to
  // be read.
  TechnicalDebtProviders Empty =
      makeTechnicalDebtProviders(TechnicalDebtData(), true, false);
  EXPECT_EQ(cell(Empty.breakdown, 1, 0), "0 ms");
  EXPECT_EQ(cell(Empty.total, 0, 0), "0");
}

} // namespace
