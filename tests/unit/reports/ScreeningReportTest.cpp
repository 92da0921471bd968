/*
 * Builds project statistics and a check report by hand, then reads the screening and ranking
 * tables through their content providers. Both tables end in a "Total" row, so its index equals
 * the number of entries above it. The tests fix the order of rows, the totals and the behaviour
 * with nothing to show. The last one covers the choice of the example file, which works on the
 * same statistics map.
 */
#include "checks/CheckCatalogue.h"
#include "reports/ScreeningReport.h"
#include "results/ChecksReport.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/Twine.h"

#include "gtest/gtest.h"

#include <string>
#include <utility>
#include <vector>

using namespace talvo;
using namespace llvm;

namespace {

std::string cell(TabularContentProvider &Provider, uint64_t Column,
                 uint64_t Row) {
  std::string Text;
  raw_string_ostream OS(Text);
  Provider.printCell(OS, Column, Row);
  return Text;
}

// Indexing creates a missing entry, so a bare call is enough to add a file without checks. The
// order of the calls matters: the tests rely on files being taken in the order they were first
// added.
ProjectStatistics &entry(ProjectStatisticsMap &Map, const char *Path) {
  return Map[SmallString<128>(Path)];
}

ProjectStatisticsMap
makeStatistics(ArrayRef<std::pair<const char *, uint64_t>> Files) {
  ProjectStatisticsMap Map;
  for (const auto &[Path, Checks] : Files)
    entry(Map, Path).numChecks = Checks;
  return Map;
}

/// The first check of the given level.
ZQCheckID findCheckOfLevel(CheckLevel Level) {
  for (ZQCheckID Id = 1; Id <= 87; ++Id)
    if (getCheckLevel(Id) == Level)
      return Id;
  // 0 is no identifier; the caller asserts against it.
  return 0;
}

} // namespace

TEST(ScreeningReport, FileRowsByCountThenFirstSeenWith64BitTotal) {
  struct Case {
    std::vector<std::pair<const char *, uint64_t>> files;
    std::vector<const char *> rows;
    const char *total;
  };
  // In turn: no files; a file without checks, which gets no row; ties, where /b.c comes before
  // /d.c and /a.c before /c.c as they were added; and two counts of 3,000,000,000, whose sum no
  // longer fits 32 bits.
  const Case Cases[] = {
      {{}, {}, "0"},
      {{{"/a.c", 0}, {"/b.c", 2}}, {"/b.c"}, "2"},
      {{{"/a.c", 1}, {"/b.c", 3}, {"/c.c", 1}, {"/d.c", 3}},
       {"/b.c", "/d.c", "/a.c", "/c.c"},
       "8"},
      {{{"/a.c", 3000000000}, {"/b.c", 3000000000}},
       {"/a.c", "/b.c"},
       "6000000000"},
  };
  for (const Case &C : Cases) {
    ScreeningContentProvider Provider(makeStatistics(C.files),
                                      ColorMode::Never, true);
    // The extra row is the total, which is there even when no file is listed.
    ASSERT_EQ(Provider.getRowCount(), C.rows.size() + 1);
    for (size_t R = 0; R < C.rows.size(); ++R) {
      EXPECT_EQ(cell(Provider, 0, R), C.rows[R]);
      // The separator belongs after the last file row, just above the total.
      EXPECT_EQ(Provider.hasSeparatorAfterRow(R), R + 1 == C.rows.size());
    }
    EXPECT_EQ(cell(Provider, 0, C.rows.size()), "Total");
    EXPECT_EQ(cell(Provider, 1, C.rows.size()), C.total);
    EXPECT_EQ(cell(Provider, 2, C.rows.size()), "");
  }
}

TEST(ScreeningReport, RankingOrderCountsAndAutoFixTotal) {
  ChecksReport Report;
  // Three optimization checks, the higher identifiers found more often.
  std::vector<ZQCheckID> Ids =
      enumerateCheckIds([](ZQCheckID Id) { return !isQualityCheck(Id); });
  ASSERT_GE(Ids.size(), 3u);
  Ids.resize(3);
  // Counts of 1, 2 and 3 in identifier order, so sorting by count alone would reverse the list.
  for (size_t I = 0; I < Ids.size(); ++I)
    Report.occurrences[SourceLanguage::C][Ids[I]] = uint32_t(I + 1);

  CheckersRankingContentProvider Fixed(
      Report, true, false, [](ZQCheckID Id) { return !isQualityCheck(Id); });
  // With the first flag set, the identifiers keep their own order despite the rising counts.
  EXPECT_EQ(Fixed.getRankedIds(), Ids);
  // Row 3 follows the three checks and is the total: 1 + 2 + 3 = 6.
  EXPECT_EQ(cell(Fixed, 4, 3), "6");
  EXPECT_EQ(cell(Fixed, 3, 0), "");
  EXPECT_EQ(cell(Fixed, 3, 3), "");
  EXPECT_EQ(cell(Fixed, 2, 0),
            ("P" + Twine(getCheckPriority(Ids[0])) + " (" +
             getCheckLevelName(getCheckLevel(Ids[0])) + ")")
                .str());
  EXPECT_EQ(cell(Fixed, 5, 1), getCheckTitle(Ids[1]));

  CheckersRankingContentProvider Ranked(
      Report, false, false, [](ZQCheckID Id) { return !isQualityCheck(Id); });
  std::vector<ZQCheckID> Expected = Ids;
  // A stable sort leaves checks that compare equal in identifier order, and the provider has to
  // agree on those ties too.
  std::stable_sort(Expected.begin(), Expected.end(),
                   [&](ZQCheckID A, ZQCheckID B) {
                     return compareChecksByPriority(
                         A, B, Report.countOccurrences(A),
                         Report.countOccurrences(B));
                   });
  EXPECT_EQ(Ranked.getRankedIds(), Expected);

  // The report holds no quality check, so the list is empty and row 0 is already the total, with
  // 0.
  CheckersRankingContentProvider Quality(Report, true, true, isQualityCheck);
  EXPECT_TRUE(Quality.getRankedIds().empty());
  EXPECT_EQ(Quality.getColumnTitle(1), "CWE");
  EXPECT_EQ(cell(Quality, 4, 0), "0");
}

TEST(ScreeningReport, ExampleFileIsTheLastWithMostSevereChecks) {
  ZQCheckID L1 = findCheckOfLevel(CheckLevel::L1);
  ZQCheckID L2 = findCheckOfLevel(CheckLevel::L2);
  ASSERT_NE(L1, 0u);
  ASSERT_NE(L2, 0u);
  ProjectStatisticsMap Map;
  entry(Map, "/a.c").checksById = {{L2, 5}};
  entry(Map, "/b.c").checksById = {{L1, 1}};
  entry(Map, "/c.c").checksById = {{L1, 1}};
  entry(Map, "/d.c").checksById = {{L2, 9}};
  EXPECT_EQ(chooseExampleFile(Map), "/c.c");
  // No files give an empty path, not a failure.
  EXPECT_EQ(chooseExampleFile(ProjectStatisticsMap()), "");
  ProjectStatisticsMap None;
  entry(None, "/x.c");
  entry(None, "/y.c");
  // Without any checks the files tie as well, so again the last one is taken.
  EXPECT_EQ(chooseExampleFile(None), "/y.c");
}
