/*
 * Compares the printed run summary, and the helpers that print sizes and shares, with exact texts.
 * The tests set counters by hand on a statistics object and print it with Testable set; the
 * expected lines give the time as 0 ms. The cache line appears in the test that gives the
 * configuration a database path.
 */
#include "driver/RunSummary.h"

#include "cli/Tool.h"
#include "driver/VisitConfiguration.h"
#include "results/TalvoExecutionStats.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

struct SummaryCase {
  uint32_t analyzed, failed, missing, functions, loops, lines, checks;
  const char *expected;
};

std::string summarize(const TalvoExecutionStats &Stats,
                      const VisitConfiguration &Configuration) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printRunSummary(OS, Configuration, Stats, /*Testable=*/true);
  return Text;
}

TEST(RunSummary, NounsFollowTheirCounts) {
  // A count of one takes the singular and the others, zero included, the plural: "1 loop", "0
  // functions", "3 loops". The remark on missing modules is printed only when that count is not
  // zero.
  const SummaryCase Cases[] = {
      {1, 0, 0, 1, 1, 1, 1,
       "1 target file, 1 function, 1 loop, 1 SLOC successfully analyzed "
       "(1 checker) and 0 non-analyzed files in 0 ms\n"},
      {2, 1, 0, 0, 3, 12, 0,
       "2 target files, 0 functions, 3 loops, 12 SLOCs successfully analyzed "
       "(0 checkers) and 1 non-analyzed file in 0 ms\n"},
      {3, 2, 1, 5, 0, 0, 7,
       "3 target files, 5 functions, 0 loops, 0 SLOCs successfully analyzed "
       "(7 checkers) and 2 non-analyzed files (1 with missing modules) in "
       "0 ms\n"},
      // Files whose modules are missing are among the non-analysed ones:
      // they are counted there, once.
      {0, 2, 2, 0, 0, 0, 0,
       "0 target files, 0 functions, 0 loops, 0 SLOCs successfully analyzed "
       "(0 checkers) and 2 non-analyzed files (2 with missing modules) in "
       "0 ms\n"},
  };
  ExecutionInfo Info;
  VisitConfiguration Configuration;
  for (const SummaryCase &Case : Cases) {
    TalvoExecutionStats Stats(Info);
    // The braces fill the failed count first and the analyzed count second, the reverse of the
    // order in SummaryCase.
    Stats.filesByLanguage[SourceLanguage::C] = {Case.failed, Case.analyzed};
    Stats.invocationsWithMissingModules = Case.missing;
    Stats.compiledFunctions = Case.functions;
    Stats.otherLoops = Case.loops;
    Stats.linesOfCode = Case.lines;
    Stats.checkCount = Case.checks;
    EXPECT_EQ(summarize(Stats, Configuration), Case.expected);
  }
}

TEST(RunSummary, CacheLineWithADatabase) {
  ExecutionInfo Info;
  VisitConfiguration Configuration;
  Configuration.databasePath = "t.db";
  // The number analyzed from scratch is the files plus the dependency generations less the cached
  // ones: 3 + 0 - 3 = 0 in the first row and 2 + 1 - 1 = 2 in the second. The third row would give
  // -2, which unsigned counters cannot hold, and expects 0.
  struct {
    uint32_t analyzed, generations, cached;
    const char *line;
  } Cases[] = {
      {3, 0, 3,
       "3 file analyses reused from cache, 0 file analyses analyzed "
       "from scratch\n"},
      {2, 1, 1,
       "1 file analysis reused from cache, 2 file analyses analyzed "
       "from scratch\n"},
      // More reused than processed: clamped, never wrapped around.
      {0, 0, 2,
       "2 file analyses reused from cache, 0 file analyses analyzed "
       "from scratch\n"},
  };
  for (const auto &Case : Cases) {
    TalvoExecutionStats Stats(Info);
    Stats.filesByLanguage[SourceLanguage::Fortran].analyzed = Case.analyzed;
    Stats.dependencyGenerations = Case.generations;
    Stats.cachedModules = Case.cached;
    std::string Text = summarize(Stats, Configuration);
    // The cache line is the first line of the summary; the + 1 keeps its newline.
    EXPECT_EQ(Text.substr(0, Text.find('\n') + 1), Case.line);
  }
}

TEST(RunSummary, MemorySizesUseBinaryPrefixes) {
  // 1024 bytes are still printed as bytes, and 1536 become 1536 / 1024 = 1.5 KiB, so the next unit
  // starts above 1024 and not at it. Writing 3.0 makes the whole product a double; 3 GiB would
  // overflow a 32-bit int.
  struct {
    double bytes;
    const char *text;
  } Cases[] = {{1024, "1024.0000 B"},
               {1536, "1.5000 KiB"},
               {3.0 * 1024 * 1024 * 1024, "3.0000 GiB"},
               {0, "0.0000 B"}};
  for (const auto &Case : Cases) {
    std::string Text;
    llvm::raw_string_ostream OS(Text);
    printMemorySize(OS, Case.bytes);
    EXPECT_EQ(Text, Case.text);
  }
  std::string Share;
  llvm::raw_string_ostream OS(Share);
  // Both durations are zero, so a plain division would be zero by zero; the text expected is still
  // a number.
  printShare(OS, std::chrono::nanoseconds(0), std::chrono::nanoseconds(0));
  EXPECT_EQ(Share, "0.0");
}

} // namespace
