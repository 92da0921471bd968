/*
 * Checks the tree drawn in place of a plain first column, with loops grouped under file headings.
 * Each test fills the entries of a format, by hand or from loop records, and render prints them
 * through the ordinary text table. The number of rows passed to render must match the entries that
 * stand for rows. A last test covers the order in which ComputePatternSet returns its values.
 */
#include "reports/TableRenderer.h"
#include "reports/TreeIndentationFormat.h"
#include "results/LoopSummary.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

/// One column, "Loop"; the tree format draws every cell.
class LoopColumn : public TabularContentProvider {
public:
  explicit LoopColumn(uint64_t Rows) : rows(Rows) {}
  uint64_t getColumnCount() override { return 1; }
  llvm::StringRef getColumnTitle(uint64_t) override { return "Loop"; }
  uint64_t getRowCount() override { return rows; }
  // This text appears in no expected output, so a "row0" in a failure means that the provider drew
  // the cell and not the tree format.
  void printCell(llvm::raw_ostream &OS, uint64_t, uint64_t Row) override {
    OS << "row" << Row;
  }
  uint64_t rows;
};

LoopSummaryRecord loop(llvm::StringRef Path, uint32_t Line, int32_t Depth) {
  return LoopSummaryRecord(FilePosition(Path, "main", Line, 3), Depth,
                           LoopSummaryData());
}

std::string render(TabularFormat &Format, uint64_t Rows) {
  std::string Out;
  llvm::raw_string_ostream OS(Out);
  LoopColumn Provider(Rows);
  printTextTable(OS, Provider, Format, NoLegend | NoHeader);
  return Out;
}

TEST(TreeIndentationFormat, LoopsOfTwoFiles) {
  std::vector<LoopSummaryRecord> Loops = {
      loop("src/a.c", 10, 0), loop("src/a.c", 12, 1), loop("src/a.c", 20, 0),
      loop("src/b.c", 7, 0)};
  Loops[3].location = FilePosition("src/b.c", "run", 7, 3);
  SingleElementTreeIndentationFormat Format;
  buildLoopTreeEntries(Format.entries, Loops);
  EXPECT_EQ(render(Format, 4), "src/a.c\n"
                               "|- main:10:3\n"
                               "|  `- main:12:3\n"
                               "`- main:20:3\n"
                               "src/b.c\n"
                               "`- run:7:3\n");
}

TEST(TreeIndentationFormat, VariablesUnderTheirLoops) {
  // Loop 1 with one variable at its own position, loop 2 without
  // variables, loop 3 with a variable elsewhere; loop 4 after the last row.
  MultiElementTreeIndentationFormat Format;
  // A header entry takes no table row. Its location is drawn even with showLocation off; that flag
  // matters for the variable rows, where it leaves a bare arrow.
  auto Header = [&](uint32_t Line) {
    TreeEntry E;
    E.headerOnly = true;
    E.showLocation = false;
    E.location = FilePosition("a.c", "f", Line, 3);
    Format.entries.push_back(E);
  };
  auto Row = [&](uint32_t Line, bool Show) {
    TreeEntry E;
    E.level = 1;
    E.arrow = true;
    E.showLocation = Show;
    E.location = FilePosition("a.c", "f", Line, 3);
    Format.entries.push_back(E);
  };
  Header(2);
  Row(2, false);
  Header(5);
  Header(8);
  Row(9, true);
  Header(12);
  // Has to run after the last entry is added, since whether an entry is the last of its level
  // depends on those that follow it.
  finalizeTreeEntries(Format.entries);
  EXPECT_EQ(render(Format, 2), "a.c\n"
                               "|- f:2:3\n"
                               "|  `->\n"
                               "|- f:5:3\n"
                               "|- f:8:3\n"
                               "|  `-> f:9:3\n"
                               "`- f:12:3\n");
}

TEST(TreeIndentationFormat, MissingLocations) {
  std::vector<LoopSummaryRecord> Loops = {
      LoopSummaryRecord(std::nullopt, 0, LoopSummaryData()),
      loop("a.c", 4, 0)};
  SingleElementTreeIndentationFormat Format;
  buildLoopTreeEntries(Format.entries, Loops);
  // The second loop starts a new file, so the first is a last sibling; no
  // heading compares a file with a missing one.
  EXPECT_EQ(render(Format, 2), "<unknown_file>\n"
                               "`- <invalid>\n"
                               "`- main:4:3\n");
}

TEST(ComputePatternSet, KeepsInsertionOrderUntilItGrows) {
  ComputePatternSet Set;
  // With two different patterns the values come back as inserted, and the repeated one is ignored.
  Set.insert(ComputePattern::Reduction);
  Set.insert(ComputePattern::Forall);
  Set.insert(ComputePattern::Reduction);
  EXPECT_EQ(Set.values(), (llvm::SmallVector<ComputePattern, 4>{
                              ComputePattern::Reduction, ComputePattern::Forall}));
  // The third different pattern changes the order: Forall now comes before Reduction although it
  // was inserted later. Callers must not rely on insertion order. Repeats are still dropped.
  Set.insert(ComputePattern::NotApplicable);
  Set.insert(ComputePattern::Forall);
  EXPECT_EQ(Set.values(),
            (llvm::SmallVector<ComputePattern, 4>{ComputePattern::Forall,
                                                  ComputePattern::Reduction,
                                                  ComputePattern::NotApplicable}));
  EXPECT_TRUE(Set.contains(ComputePattern::NotApplicable));
}

} // namespace
