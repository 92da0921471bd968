/*
 * Checks how compiler output becomes maps of statuses and messages by file position, and how those
 * maps are searched and merged. The parser tests give a short report and a working directory, then
 * compare all entries as text and some messages in full. The compiler kind selects the report
 * format, so the same text can give entries for one kind and none for another. The last tests fill
 * the maps by hand and need no parser.
 */
#include "compilers/VectorizationMerge.h"
#include "compilers/VectorizationReportParser.h"
#include "support/FilePosition.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

using namespace talvo;

namespace {

using K = SupportedCompilerKind;
using S = VectorizationStatus;

// Leaves the directory empty, so the path is given in absolute form.
FilePosition at(const char *Path, uint32_t Line, uint32_t Column) {
  return FilePosition(Path, "", Line, Column);
}

/// Every entry as "path:line:column statuses": files sorted by path (they
/// have no order of their own), lines and columns in map order.
std::vector<std::string> entries(const VectorizationReportMaps &Maps) {
  std::vector<std::string> Result;
  std::vector<llvm::StringRef> Paths;
  for (const auto &File : Maps.statuses.files)
    Paths.push_back(File.first());
  llvm::sort(Paths);
  for (llvm::StringRef Path : Paths)
    for (const auto &Line : Maps.statuses.files.find(Path)->second)
      for (const auto &Column : Line.second) {
        std::string Text = Path.str() + ":" +
                           std::to_string(Line.first) + ":" +
                           std::to_string(Column.first);
        for (S Status : Column.second)
          Text += " " + getVectorizationStatusName(Status).str();
        Result.push_back(Text);
      }
  return Result;
}

// Indexing adds an empty entry when the position is missing, so Maps cannot be const and an empty
// result can mean that no message was recorded.
std::string message(VectorizationReportMaps &Maps, const char *Path,
                    uint32_t Line, uint32_t Column) {
  return Maps.messages[at(Path, Line, Column)];
}

// The report mixes recognized lines with a blank line, an unknown note and a context line, which
// must not disturb their neighbours. Paths are joined to /w and folded: sub/./c.f90 becomes
// /w/sub/c.f90, while the absolute /abs/../b.c becomes /b.c. The last line has no newline and must
// still be read.
TEST(VectorizationReport, LocationPrefixed) {
  const char *Report =
      "a.c:12:3: optimized: loop vectorized using 16 byte vectors\n"
      "a.c:12: note: loop vectorized\n"
      "  \t\n"
      "a.c:14:5: missed: couldn't vectorize loop\n"
      "a.c:14:5: missed: not vectorized: control flow in loop.\n"
      "a.c:20:1: note: something the table does not know\n"
      "/abs/../b.c:3:9: remark: vectorized loop (vectorization width: 4, "
      "interleaved count: 2) [-Rpass=loop-vectorize]\n"
      "In function 'f':\n"
      "sub/./c.f90:7:10: optimized: loop vectorized using 32 byte vectors";
  VectorizationReportMaps Maps =
      parseVectorizationReport(K::Gcc, Report, "/w");
  // A line without a column is stored under column 0. It comes after column 3 here because columns
  // keep the order in which they were reported. The two messages at 14:5 give two statuses in one
  // entry.
  EXPECT_EQ(entries(Maps),
            (std::vector<std::string>{"/b.c:3:9 auto", "/w/a.c:12:3 auto",
                                      "/w/a.c:12:0 auto",
                                      "/w/a.c:14:5 no (othr) no (ctrl)",
                                      "/w/sub/c.f90:7:10 auto"}));
  EXPECT_EQ(message(Maps, "/w/a.c", 12, 3),
            "a.c:12:3: optimized: loop vectorized using 16 byte vectors\n");
  EXPECT_EQ(message(Maps, "/w/a.c", 14, 5),
            "a.c:14:5: missed: couldn't vectorize loop\n"
            "a.c:14:5: missed: not vectorized: control flow in loop.\n");
  // Asks for the count and does not index the position, since indexing would create the entry
  // whose absence is checked.
  EXPECT_EQ(Maps.messages.files["/w/a.c"].count(20), 0u);
}

// The column is optional in this format too: a.cpp(12) is stored at column 0 and a.c(12,5) at
// column 5. A reason code the table does not know, such as 9999, leaves no entry, while 1300 maps
// to the cost status.
TEST(VectorizationReport, Parenthesized) {
  const char *Report =
      "a.cpp(12) : info C5001: loop vectorized\n"
      "a.c(12,5): remark: vectorized loop (vectorization width: 4, "
      "interleaved count: 2) [-Rpass=loop-vectorize]\n"
      "b.cpp(3) : info C5002: loop not vectorized due to reason '1300'\n"
      "b.cpp(4) : info C5002: loop not vectorized due to reason '9999'\n"
      "not a report line\n";
  VectorizationReportMaps Maps = parseVectorizationReport(K::Cl, Report, "/w");
  EXPECT_EQ(entries(Maps),
            (std::vector<std::string>{"/w/a.c:12:5 auto", "/w/a.cpp:12:0 auto",
                                      "/w/b.cpp:3:0 no (cost)"}));
  EXPECT_EQ(message(Maps, "/w/a.cpp", 12, 0),
            "a.cpp(12) : info C5001: loop vectorized\n");
}

// The message of a loop holds its whole block, from LOOP BEGIN to LOOP END. The blank line before
// LOOP END is not in the report; it is added when the collected lines are flushed.
TEST(VectorizationReport, IntelLegacy) {
  const char *Report = "LOOP BEGIN at a.c(10,3)\n"
                       "   remark #15300: LOOP WAS VECTORIZED\n"
                       "LOOP END\n";
  VectorizationReportMaps Maps =
      parseVectorizationReport(K::Icc, Report, "/w");
  EXPECT_EQ(entries(Maps), (std::vector<std::string>{"/w/a.c:10:3 auto"}));
  EXPECT_EQ(message(Maps, "/w/a.c", 10, 3),
            "LOOP BEGIN at a.c(10,3)\n"
            "   remark #15300: LOOP WAS VECTORIZED\n"
            "\n"
            "LOOP END\n");
  // The oneAPI form needs a blank before the parenthesis: every loop is
  // anonymous and nothing is recorded.
  EXPECT_TRUE(parseVectorizationReport(K::Icx, Report, "/w").statuses.empty());
  EXPECT_TRUE(parseVectorizationReport(K::Icx, Report, "/w").messages.empty());
}

// Each loop gets only its own lines, even though the inner blocks lie inside the outer one. The
// final LOOP END has no newline after it but must still close the outer loop.
TEST(VectorizationReport, IntelNestedLoopsFlushInOrder) {
  const char *Report = "LOOP BEGIN at a.f90 (4, 7)\n"
                       "   remark #15541: outer loop was not auto-vectorized\n"
                       "\n"
                       "   LOOP BEGIN at a.f90 (5, 9)\n"
                       "      remark #15300: LOOP WAS VECTORIZED\n"
                       "   LOOP END\n"
                       "   LOOP BEGIN at a.f90 (8, 9)\n"
                       "      remark #12345: unknown\n"
                       "   LOOP END\n"
                       "LOOP END";
  VectorizationReportMaps Maps =
      parseVectorizationReport(K::Ifx, Report, "/w");
  EXPECT_EQ(entries(Maps), (std::vector<std::string>{"/w/a.f90:4:7 no (outr)",
                                                     "/w/a.f90:5:9 auto"}));
  EXPECT_EQ(message(Maps, "/w/a.f90", 4, 7),
            "LOOP BEGIN at a.f90 (4, 7)\n"
            "   remark #15541: outer loop was not auto-vectorized\n"
            "\n" // ended the first flush
            "\n" // the second flush, of nothing
            "LOOP END\n");
  EXPECT_EQ(message(Maps, "/w/a.f90", 5, 9),
            "   LOOP BEGIN at a.f90 (5, 9)\n"
            "      remark #15300: LOOP WAS VECTORIZED\n"
            "\n"
            "   LOOP END\n");
  // The loop at line 8 had only unclassified remarks: its lines are lost.
  EXPECT_EQ(Maps.messages.files["/w/a.f90"].count(8), 0u);
}

// The loops must balance over the whole report, or everything is dropped. The cases are a loop
// that is never closed, an end before any begin, and one end too many; in the last, even the
// complete first loop is discarded.
TEST(VectorizationReport, IntelGivesUpOnBrokenNesting) {
  const char *Cases[] = {
      "LOOP BEGIN at a.c(10,3)\n   remark #15300: LOOP WAS VECTORIZED\n",
      "LOOP END\nLOOP BEGIN at a.c(10,3)\nLOOP END\n",
      "LOOP BEGIN at a.c(1,1)\n remark #15300: x\nLOOP END\nLOOP END\n",
  };
  for (const char *Report : Cases) {
    VectorizationReportMaps Maps =
        parseVectorizationReport(K::Ifort, Report, "/w");
    EXPECT_TRUE(Maps.statuses.empty()) << Report;
    EXPECT_TRUE(Maps.messages.empty()) << Report;
  }
}

// The text would give an entry for gcc, so an empty result shows that these kinds have no parser,
// not that the line is unknown.
TEST(VectorizationReport, KindsWithoutParser) {
  const char *Report = "a.c:1:1: note: loop vectorized\n";
  for (K Kind : {K::None, K::Flang, K::Nvfortran, K::CrayFtn, K::Reserved17})
    EXPECT_TRUE(parseVectorizationReport(Kind, Report, "/w").statuses.empty());
}

TEST(VectorizationReport, FindFallsBackToTheOnlyColumn) {
  VectorizationStatusMap Map;
  Map[at("/w/a.c", 12, 3)].push_back(S::Auto);
  const std::vector<S> *Found = Map.find(at("/w/./a.c", 12, 7));
  ASSERT_NE(Found, nullptr);
  EXPECT_EQ(*Found, std::vector<S>{S::Auto});
  EXPECT_EQ(Map.find(at("/w/a.c", 13, 3)), nullptr);
  EXPECT_EQ(Map.find(at("/w/b.c", 12, 3)), nullptr);
  // With columns 3 and 9 on the line, column 7 is ambiguous and finds nothing; an exact column
  // still works.
  Map[at("/w/a.c", 12, 9)].push_back(S::NoDep);
  EXPECT_EQ(Map.find(at("/w/a.c", 12, 7)), nullptr);
  EXPECT_EQ(*Map.find(at("/w/a.c", 12, 9)), std::vector<S>{S::NoDep});
}

// Positions in From replace those in Into as a whole and are not appended: 1:1 loses its old
// status and takes both new ones. Position 2:1, which From does not have, stays, and the entry for
// /b.c is added.
TEST(VectorizationReport, MergeReplacesPositionByPosition) {
  VectorizationReportMaps Into, From;
  Into.statuses[at("/a.c", 1, 1)] = {S::NoDep};
  Into.statuses[at("/a.c", 2, 1)] = {S::NoCost};
  Into.messages[at("/a.c", 1, 1)] = "old\n";
  From.statuses[at("/a.c", 1, 1)] = {S::Auto, S::NoUnrl};
  From.statuses[at("/b.c", 5, 0)] = {S::NoCall};
  From.messages[at("/a.c", 1, 1)] = "new\n";
  mergeVectorizationStatuses(Into.statuses, From.statuses);
  mergeVectorizationMessages(Into.messages, From.messages);
  EXPECT_EQ(entries(Into),
            (std::vector<std::string>{"/a.c:1:1 auto no (unrl)",
                                      "/a.c:2:1 no (cost)", "/b.c:5:0 no (call)"}));
  // Messages follow the same rule, so the old text is replaced and not extended.
  EXPECT_EQ(message(Into, "/a.c", 1, 1), "new\n");
}

} // namespace
