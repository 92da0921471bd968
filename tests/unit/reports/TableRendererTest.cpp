/*
 * Checks how a table becomes text, CSV or JSON, and how long cells are cut to 70 bytes. A test
 * builds a GridProvider, sets its public fields and hands it to a renderer, which pulls titles,
 * cells and layout answers through the overrides. renderText collects the text form in a string,
 * so expected tables can be compared blank for blank. The JSON test relies on the writer's
 * destructor to complete the document, and the last test goes through renderTable, which chooses
 * the form from the output format.
 */
#include "ReportFixtures.h"

#include "reports/JsonReportWriter.h"
#include "reports/TableRenderer.h"
#include "support/OutputStreams.h"

#include "cli/Tool.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/JSON.h"

#include "gtest/gtest.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace talvo;
using namespace llvm;
using namespace talvo::testutil;

namespace {

/// A table given by its titles and cells; the other answers are tunable.
class GridProvider : public TabularContentProvider {
public:
  GridProvider(std::vector<std::string> Titles,
               std::vector<std::vector<std::string>> Rows)
      : Titles(std::move(Titles)), Rows(std::move(Rows)) {}

  uint64_t getColumnCount() override { return Titles.size(); }
  StringRef getColumnTitle(uint64_t C) override { return Titles[C]; }
  uint64_t getRowCount() override { return Rows.size(); }
  // The arguments come as column, then row, but the cells are stored by row, hence the swapped
  // indexes. Every row needs as many cells as there are titles, since nothing checks the bounds.
  void printCell(raw_ostream &OS, uint64_t C, uint64_t R) override {
    OS << Rows[R][C];
  }
  TableAlignment getCellAlignment(uint64_t C) override {
    auto It = Alignments.find(C);
    return It == Alignments.end() ? TableAlignment::Left : It->second;
  }
  // Descriptions may be shorter than the titles: a column past its end gets an empty description,
  // which keeps it out of the legend.
  StringRef getColumnDescription(uint64_t C) override {
    return C < Descriptions.size() ? StringRef(Descriptions[C]) : StringRef();
  }
  bool hasSeparatorAfterRow(uint64_t R) override { return RuleAfter.count(R); }
  // Only column 0 can be shortened at a separator; the other columns answer with an empty string.
  // The result is a view of the member, so the provider must outlive its use.
  StringRef getEllipsisSeparators(uint64_t C) override {
    return C == 0 ? Ellipsis : StringRef();
  }
  std::optional<ColumnGroupList> getColumnGroups() override { return Groups; }
  // A column beyond the list falls back to the base class, so tests that leave Separators empty
  // get the default single blank.
  StringRef getColumnSeparator(uint64_t C) override {
    return C < Separators.size() ? StringRef(Separators[C])
                                 : TabularContentProvider::getColumnSeparator(C);
  }

  std::vector<std::string> Titles;
  std::vector<std::vector<std::string>> Rows;
  std::map<uint64_t, TableAlignment> Alignments;
  std::vector<std::string> Descriptions;
  std::set<uint64_t> RuleAfter;
  std::string Ellipsis;
  std::optional<ColumnGroupList> Groups;
  std::vector<std::string> Separators;
};

// Each call uses a fresh TabularFormat, so no state carries over between renderings. The string
// stream is unbuffered, which is why Out can be returned without a flush.
std::string renderText(GridProvider &Provider, uint32_t Flags,
                       bool AllowEllipsis = true) {
  std::string Out;
  raw_string_ostream OS(Out);
  TabularFormat Format;
  Format.allowEllipsis = AllowEllipsis;
  printTextTable(OS, Provider, Format, Flags);
  return Out;
}

} // namespace

TEST(ElideMiddle, ShortensAtSeparatorsOrGivesUp) {
  // Five bytes over the limit of 70. The cut keeps 39 bytes up to "/delta", 6 for "/[...]" and 19
  // for the last piece, 64 in all; keeping "/epsilon" as well would make 72.
  std::string Long75 =
      "/home/u/projects/alpha/beta/gamma/delta/epsilon/zeta/src/kernel.c:main:12:3";
  ASSERT_EQ(Long75.size(), 75u);
  // Result tells whether the text needs no further cutting. It is true for text that fits and also
  // for an empty separator, which leaves even 71 bytes as they are; when it is false, the text
  // must come back unchanged. In the two failing cases with a slash, the shortest form would take
  // 6 + 66 = 72 and 40 + 6 + 31 = 77 bytes.
  struct Case {
    std::string In;
    std::string Separator;
    bool Result;
    std::string Out;
  } Cases[] = {
      {Long75, "/", true,
       "/home/u/projects/alpha/beta/gamma/delta/[...]/kernel.c:main:12:3"},
      {std::string(70, 'a'), "/", true, std::string(70, 'a')},
      {std::string(71, 'a'), "/", false, std::string(71, 'a')},
      {std::string(71, 'a'), "", true, std::string(71, 'a')},
      // The last piece leaves no room for "/[...]".
      {"/xxxx/" + std::string(65, 'b'), "/", false,
       "/xxxx/" + std::string(65, 'b')},
      // The first piece alone is already too long.
      {std::string(40, 'c') + "/" + std::string(30, 'd'), "/", false,
       std::string(40, 'c') + "/" + std::string(30, 'd')},
  };
  for (const Case &C : Cases) {
    CellText Text(C.In);
    EXPECT_EQ(elideMiddle(Text, C.Separator), C.Result) << C.In;
    EXPECT_EQ(std::string(Text), C.Out) << C.In;
  }
}

TEST(TabularFormat, ShortensLongCellsUnlessEllipsisIsOff) {
  std::string Long75 =
      "/home/u/projects/alpha/beta/gamma/delta/epsilon/zeta/src/kernel.c:main:12:3";
  // With no slash to cut at, the fallback keeps the tail: "[...]" plus the last 65 bytes makes 70.
  // The closing 'E' shows that the end of the text survives, and the row of exactly 70 bytes stays
  // whole.
  std::string NoSlash71(71, 'x');
  NoSlash71.back() = 'E';
  GridProvider Table({"Loop"}, {{Long75}, {NoSlash71}, {std::string(70, 'y')}});
  Table.Ellipsis = "/";
  EXPECT_EQ(renderText(Table, NoHeader | NoLegend),
            "/home/u/projects/alpha/beta/gamma/delta/[...]/kernel.c:main:12:3\n"
            "[...]" + NoSlash71.substr(6) + "\n" + std::string(70, 'y') + "\n");
  EXPECT_EQ(renderText(Table, NoHeader | NoLegend, /*AllowEllipsis=*/false),
            Long75 + "\n" + NoSlash71 + "\n" + std::string(70, 'y') + "\n");
}

TEST(TabularFormat, CutMultibyteTailFallsBackToByteWidth) {
  // "[...]" and the last 65 bytes split the two-byte "é" in half.
  std::string Cell = std::string(10, 'a') + "\xc3\xa9" + std::string(64, 'b');
  CellText Text(Cell);
  // The table has no rows because printCell is called directly with the text; the provider is
  // there to answer questions about the column, such as its separators.
  GridProvider Table({"Loop"}, {});
  Table.Ellipsis = "/";
  TabularFormat Format;
  ColumnWidths Widths{0};
  std::string Out;
  raw_string_ostream OS(Out);
  Format.printCell(OS, Text, Table, 0, 0, Widths);
  EXPECT_EQ(Out.size(), 70u);
  EXPECT_EQ(Widths[0], 70u);
}

TEST(TextTable, AlignsPadsTrimsAndDrawsRules) {
  // Titles stay left-aligned even over a right-aligned column, so "N" is followed by two blanks
  // while "1" is preceded by two. The rule after row 1 sets off the last row, and the column with
  // an empty description is missing from the legend.
  GridProvider Table({"Name", "N", "Mid"},
                     {{"alpha", "1", "ab"}, {"b", "100", "c"}, {"Total", "101", ""}});
  Table.Alignments = {{1, TableAlignment::Right},
                      {2, static_cast<TableAlignment>(1)}};
  Table.Descriptions = {"the name", "", "centred"};
  Table.RuleAfter = {1};
  // Widths 5, 3 and 3; a centred "c" in width 3 gets one blank each side,
  // the last column's trailing blanks are trimmed.
  EXPECT_EQ(renderText(Table, 0), "Name  N   Mid\n"
                                  "----- --- ---\n"
                                  "alpha   1 ab\n"
                                  "b     100  c\n"
                                  "----- --- ---\n"
                                  "Total 101\n"
                                  "\n"
                                  "Name : the name\n"
                                  "Mid : centred\n");
  // An alignment value other than 0 and 1 is Right; two characters
  // centred in width 5 get one blank before and two after.
  GridProvider Odd({"Title", "Other"}, {{"ab", "xy"}});
  Odd.Alignments = {{0, TableAlignment::Center},
                    {1, static_cast<TableAlignment>(5)}};
  EXPECT_EQ(renderText(Odd, NoTitleRule | NoLegend), "Title Other\n"
                                                     " ab      xy\n");
}

TEST(TextTable, EmptyAndHeaderlessTables) {
  // Without rows, the titles alone set the widths. The legend's leading blank line is printed even
  // when no column has a description, and flags that turn off both header and legend leave nothing
  // at all.
  GridProvider Empty({"A", "B"}, {});
  EXPECT_EQ(renderText(Empty, 0), "A B\n- -\n\n");
  EXPECT_EQ(renderText(Empty, 12), "A B\n- -\n");
  EXPECT_EQ(renderText(Empty, NoHeader | NoLegend), "");
}

TEST(TextTable, RowsPastTheMeasuredOnesPrintWhole) {
  // Widths come from a leading part of the rows, and row 550 lies beyond it. Had it been measured,
  // "x" would be padded to 17 characters in every line; instead the long cell pushes its own line
  // out and row 551 is back to normal.
  std::vector<std::vector<std::string>> Rows(600, {"x", "y"});
  Rows[550] = {"wider-than-column", "z"};
  GridProvider Table({"C", "D"}, Rows);
  std::string Out = renderText(Table, NoHeader | NoLegend);
  SmallVector<StringRef, 0> Lines;
  // Dropping empty pieces removes the one after the final newline, so the count is exactly 600.
  // The lines are views into Out.
  StringRef(Out).split(Lines, '\n', -1, false);
  ASSERT_EQ(Lines.size(), 600u);
  EXPECT_EQ(Lines[0], "x y");
  EXPECT_EQ(Lines[550], "wider-than-column z");
  EXPECT_EQ(Lines[551], "x y");
}

TEST(TextTable, GroupLineSpansItsColumns) {
  GridProvider Table({"Check", "Count", "Hours", "Cost"},
                     {{"ZQR001", "10", "2.5", "300"}});
  // The group covers columns 1 to 2. A separator stands before its column, so the one before the
  // group is not part of the span. "Checkers" takes 8 of the 11 characters, and the 3 fill
  // characters split into one before and two after.
  Table.Groups = ColumnGroupList{{"Checkers", '-', 1, 2, TableAlignment::Center}};
  Table.Separators = {"", " | ", " ", " | "};
  // Span: 5 + 3 + 5 + 1 minus the first separator (3) = 11.
  EXPECT_EQ(renderText(Table, NoLegend),
            "       | -Checkers--\n"
            "Check  | Count Hours | Cost\n"
            "------ | ----- ----- | ----\n"
            "ZQR001 | 10    2.5   | 300\n");
}

TEST(CsvTable, EscapesFieldsAndKeepsEmptyTables) {
  // A comma or a quote makes a field quoted, and inner quotes are doubled. An empty last cell
  // still leaves its comma, and a table without columns gives a bare line end.
  GridProvider Table({"File", "Note"}, {{"a,b.c", "say \"hi\""}, {"x", ""}});
  std::string Out;
  raw_string_ostream OS(Out);
  printCsvTable(OS, Table);
  EXPECT_EQ(Out, "File,Note\n\"a,b.c\",\"say \"\"hi\"\"\"\nx,\n");
  GridProvider NoColumns({}, {});
  Out.clear();
  printCsvTable(OS, NoColumns);
  EXPECT_EQ(Out, "\n");
}

TEST(JsonReport, DataTableAndExecutionInfo) {
  // The byte 0xff is not valid UTF-8 and would make the JSON unparsable, so it must come out as
  // U+FFFD, the bytes ef bf bd.
  GridProvider Table({"File", "Lines"}, {{"a\xff.c", "12"}});
  ExecutionInfo Info;
  Info.StartTime = 1700000000;
  Info.CommandLine = "talvo screening --json";
  Info.WorkingDirectory = "/work";
  // In nanoseconds: the report divides down to whole milliseconds and truncates, so this gives
  // 2999 and not 3000.
  Info.AnalysisTime = 2999999999;
  // With Testable set, the version, timestamps and duration become fixed values, while the command
  // and directory are still the real ones.
  for (bool Testable : {false, true}) {
    std::string Out;
    raw_string_ostream OS(Out);
    {
      JsonReportWriter Writer;
      openJsonReportOnStream(Writer, Info, OS, Testable, 1);
      writeJsonDataTable(*Writer.json, Table);
    } // Closed on destruction.
    ASSERT_FALSE(Out.empty());
    EXPECT_EQ(Out.back(), '}');
    EXPECT_TRUE(StringRef(Out).starts_with("{\n \"DataTable\": [\n  {\n"));
    // Parsing has to wait until the writer's scope has ended, as the closing brackets are missing
    // before that. Root, Row and Exec all point into Parsed.
    Expected<json::Value> Parsed = json::parse(Out);
    ASSERT_TRUE(bool(Parsed)) << toString(Parsed.takeError());
    const json::Object &Root = *Parsed->getAsObject();
    EXPECT_EQ(Root.size(), 2u);
    const json::Object &Row = *(*Root.getArray("DataTable"))[0].getAsObject();
    EXPECT_EQ(*Row.getString("File"), "a\xef\xbf\xbd.c");
    EXPECT_EQ(*Row.getString("Lines"), "12");
    const json::Object &Exec = *Root.getObject("TalvoExecutionInfo");
    EXPECT_EQ(*Exec.getString("Command"), "talvo screening --json");
    EXPECT_EQ(*Exec.getString("Cwd"), "/work");
    EXPECT_EQ(Exec.get("CompileCommandPath")->kind(), json::Value::Null);
    if (Testable) {
      EXPECT_EQ(*Exec.getString("Version"), "XXXX.Y.Z");
      EXPECT_EQ(*Exec.getInteger("TimestampEpochSeconds"), 0);
      EXPECT_EQ(*Exec.getString("TimestampUTC"), "1970-01-01T00:00:00Z");
      EXPECT_EQ(*Exec.getInteger("AnalysisDurationMs"), 0);
    } else {
      EXPECT_EQ(*Exec.getInteger("TimestampEpochSeconds"), 1700000000);
      EXPECT_EQ(*Exec.getString("TimestampUTC"), "2023-11-14T22:13:20Z");
      EXPECT_EQ(*Exec.getInteger("AnalysisDurationMs"), 2999);
    }
  }
}

TEST(RenderTable, FollowsTheOutputFormat) {
  GridProvider Table({"File", "Lines"}, {{"a,b.c", "12"}});
  ToolFixture Fixture({"src"}, Legends);
  EXPECT_EQ(Fixture.TheTool->getTableRenderFlags(), 0u);
  ToolFixture Brief({"src", "--brief"}, 0);
  EXPECT_EQ(Brief.TheTool->getTableRenderFlags(),
            uint32_t(NoLegend | NoSuggestions));
  // Builds new streams for each format, so no output mixes. The flush must come before Out is
  // returned, or text still held by the stream could be lost.
  auto Render = [&](OutputFormat Format) {
    std::string Out;
    raw_string_ostream OS(Out);
    OutputStreams Streams(nulls(), nulls(), "talvo", Format, Testable, OS,
                          ColorMode::Never);
    TabularFormat Cells;
    renderTable(Streams, Table, *Fixture.TheTool, &Cells, NoLegend);
    Streams.output.flush();
    return Out;
  };
  EXPECT_EQ(Render(OutputFormat::Text), "File  Lines\n----- -----\na,b.c 12\n");
  EXPECT_EQ(Render(OutputFormat::Csv), "File,Lines\n\"a,b.c\",12\n");
  std::string Json = Render(OutputFormat::Json);
  EXPECT_TRUE(StringRef(Json).starts_with("{\n \"DataTable\": ["));
  EXPECT_NE(Json.find("\"TalvoExecutionInfo\": {\n  \"Version\": \"XXXX.Y.Z\""),
            std::string::npos);
  // These two formats have no table form, so renderTable must leave the output empty rather than
  // fall back to text.
  EXPECT_EQ(Render(OutputFormat::Sarif), "");
  EXPECT_EQ(Render(OutputFormat::Html), "");
}
