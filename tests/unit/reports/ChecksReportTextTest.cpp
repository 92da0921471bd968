/*
 * These tests cover the whole text report of the checks command, the suggestions printed after it,
 * the list of missing modules and the SARIF output. A ToolFixture takes the command line and the
 * output flags, and its print() returns the report for a ChecksReport and the execution
 * statistics. The suggested commands are derived from the arguments of the fixture, so the
 * argument lists in each test matter as much as the records. Several tests reuse one string or one
 * statistics object for a number of steps, and later steps build on what earlier ones left there.
 */
#include "ReportFixtures.h"


#include "checks/CheckCatalogue.h"
#include "cli/ParsedArguments.h"
#include "cli/Tool.h"
#include "reports/ChecksReportWriter.h"
#include "reports/MissingModules.h"
#include "reports/Suggestions.h"
#include "reports/CheckPrinter.h"
#include "support/DisplayNames.h"

#include "llvm/Support/JSON.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;
using namespace talvo::testutil;
using namespace llvm;

namespace {

// The flags for a run that prints suggestions; a test below leaves out Legends and expects the
// report to end after the two sections.
constexpr uint32_t Normal = Warnings | Legends;

/// A quality and an optimization check, each found once.
ChecksReport makeReport(ZQCheckID &QualityId, ZQCheckID &OptimizationId) {
  // 0 is no valid id and marks a slot that is still empty, so each slot keeps the first check of
  // its kind.
  QualityId = OptimizationId = 0;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id) {
    ZQCheckID &Slot = isQualityCheck(Id) ? QualityId : OptimizationId;
    if (Slot == 0)
      Slot = Id;
  }
  // The optimization check is put in first, although its section is printed second. This shows
  // that the sections do not simply follow the order of the records.
  ChecksReport Report;
  Report.checks.push_back(
      makeRecord(OptimizationId, {FilePosition("src/b.c", "", 3, 1)}));
  Report.checks.push_back(makeRecord(QualityId, {FilePosition("src/a.c", "", 7, 2)}));
  return Report;
}

} // namespace

TEST(ChecksReportText, EmptyReportPrintsBothHeaders) {
  ToolFixture Fixture({"src"}, Normal);
  ExecutionInfo Info;
  TalvoExecutionStats Stats(Info);
  // An empty section keeps its header and says that nothing was found, so both headers are present
  // in every case here.
  EXPECT_EQ(Fixture.print(ChecksReport(), Stats),
            "\nQUALITY CHECKS REPORT\n\nNo actionable items were found\n"
            "\nOPTIMIZATION CHECKS REPORT\n\nNo actionable items were found\n"
            "\n");
}

TEST(ChecksReportText, ChecksAreSplitAndFollowedByTheFocusSuggestion) {
  ZQCheckID Quality, Optimization;
  ChecksReport Report = makeReport(Quality, Optimization);
  ExecutionInfo Info;
  TalvoExecutionStats Stats(Info);
  // The Twine is turned into a string inside the full expression, as its parts are temporaries.
  auto Line = [](ZQCheckID Id, StringRef Where) {
    return (Where + " [" + getCheckTextId(Id) + "] (level: " +
            getCheckLevelName(getCheckLevel(Id)) + "): " + getCheckTitle(Id) +
            "\n")
        .str();
  };
  std::string Sections = "\nQUALITY CHECKS REPORT\n\n" +
                         Line(Quality, "src/a.c:7:2") +
                         "\nOPTIMIZATION CHECKS REPORT\n\n" +
                         Line(Optimization, "src/b.c:3:1") + "\n";
  std::string QualityText = getCheckTextId(Quality).str();

  // The command line already holds a --check-id, but its value ZQR002 is not repeated. The
  // suggestion names the quality check found in the report instead, adds --verbose and moves the
  // path to the end.
  ToolFixture Plain({"src", "--check-id", "ZQR002"}, Normal);
  EXPECT_EQ(Plain.print(Report, Stats),
            Sections + "SUGGESTIONS\n\n"
                       "  Use --verbose and --check-id to focus on specific "
                       "subsets of checkers, e.g.:\n"
                       "        talvo checks --check-id " + QualityText +
                       " --verbose src\n\n");

  // --verbose is in use already, so only --check-id is proposed, and the given arguments follow it
  // in their own order.
  ToolFixture Verbose({"src", "--verbose"}, Normal, /*ChecksVerbose=*/true);
  std::string VerboseOut = Verbose.print(Report, Stats);
  EXPECT_NE(VerboseOut.find("  Use --check-id to focus on specific subsets "
                            "of checkers, e.g.:\n        talvo checks "
                            "--check-id " + QualityText + " src --verbose\n\n"),
            std::string::npos)
      << VerboseOut;

  // Both options are in use, so there is nothing left to suggest and the header must not appear
  // either.
  ToolFixture Selected({"src", "--verbose", "--check-id", "ZQR001"}, Normal,
                       /*ChecksVerbose=*/true);
  EXPECT_EQ(Selected.print(Report, Stats).find("SUGGESTIONS"), std::string::npos);

  ToolFixture Brief({"src", "--brief"}, Warnings);
  EXPECT_EQ(Brief.print(Report, Stats), Sections);
}

TEST(ChecksReportText, FailedFilesReplaceTheFocusSuggestion) {
  ZQCheckID Quality, Optimization;
  ChecksReport Report = makeReport(Quality, Optimization);
  ExecutionInfo Info;
  TalvoExecutionStats Stats(Info);
  // The first number is the count of failed files: it gives "1 file" in the text below.
  Stats.filesByLanguage[SourceLanguage::C] = {1, 4};
  ToolFixture Plain({"src", "--show-failures=none"}, Normal);
  std::string Out = Plain.print(Report, Stats);
  // The suggested command turns --show-failures=none into --show-failures=all; the old value must
  // not remain next to the new one.
  EXPECT_TRUE(StringRef(Out).ends_with(
      "SUGGESTIONS\n\n  1 file could not be analyzed, get more information "
      "by enabling error reporting:\n"
      "        talvo checks --show-failures=all src\n\n"))
      << Out;
  EXPECT_EQ(Out.find("--check-id"), std::string::npos);

  // The failures of all languages are added up: 1 for C and 2 for Fortran give "3 files". Both
  // languages have failures, so the example shows flags for both.
  Stats.filesByLanguage[SourceLanguage::Fortran] = {2, 0};
  ToolFixture Shown({"src", "--show-failures=all"}, Normal | ShowFailures);
  Out = Shown.print(ChecksReport(), Stats);
  EXPECT_TRUE(StringRef(Out).ends_with("  3 files could not be analyzed, watch for "
                             "missing compiler flags in the reported errors "
                             "and pass them as arguments, e.g.:\n"
                             "        talvo checks src --show-failures=all "
                             "--c-flags -I/path/to/includes --fortran-flags "
                             "-I/path/to/includes\n\n"))
      << Out;

  // Files that miss modules need no compiler flag: the errors name the
  // modules.
  Stats.invocationsWithMissingModules = 3;
  // The 3 invocations with missing modules match the 3 failed files still held in Stats, so the
  // advice on compiler flags gives way to the one on modules.
  Out = Shown.print(ChecksReport(), Stats);
  EXPECT_TRUE(StringRef(Out).ends_with(
      "  3 files could not be analyzed, watch for the missing modules in the "
      "reported errors.\n\n"))
      << Out;
  EXPECT_EQ(Out.find("-I/path/to/includes"), std::string::npos);
}

TEST(MissingModules, ListsModulesByCause) {
  ModuleProblems Modules;
  std::string Out;
  raw_string_ostream OS(Out);
  printMissingModules(OS, Modules);
  // The heading is printed even if no module is listed.
  EXPECT_EQ(Out, "\nLIST OF MISSING MODULES\n\n");
  Modules.missingExternalModules.insert("netcdf");
  Modules.missingExternalModules.insert("mpi");
  // A repeated name is listed once, and the names keep the order in which they were first
  // inserted: netcdf before mpi, not sorted.
  Modules.missingExternalModules.insert("netcdf");
  Out.clear();
  printMissingModules(OS, Modules);
  EXPECT_EQ(Out, "\nLIST OF MISSING MODULES\n\nMissing external dependencies "
                 "(not provided anywhere in this project): `netcdf`, `mpi`\n\n");
  Modules.failingInternalModules.insert("physics");
  Modules.unreachableInternalModules.insert("grid");
  Out.clear();
  printMissingModules(OS, Modules);
  // The internal causes come as bullet lists ahead of the external one, whose names stay on a
  // single line. The search text ends in "Missing external" to fix that order.
  EXPECT_NE(Out.find("Failing internal dependencies (failed to compile which "
                     "causes missing transitive dependencies):\n  - physics\n\n"
                     "Unreachable internal dependencies (provided but could "
                     "not be found where needed, possibly missing compiler "
                     "flags):\n  - grid\n\nMissing external"),
            std::string::npos)
      << Out;
}

TEST(Suggestions, CoverageExamplesAndHeaderOnce) {
  ToolFixture Fixture({"src"}, Normal);
  std::string Out;
  raw_string_ostream OS(Out);
  // The flag is shared by the callers of the header: the first call prints and sets it, the second
  // finds it set and prints nothing.
  bool Printed = false;
  printSuggestionsHeader(OS, Printed);
  printSuggestionsHeader(OS, Printed);
  EXPECT_EQ(Out, "SUGGESTIONS\n\n");

  DependencyFailureExamples Examples;
  // Only this example is set, so the output must end right after its bullet point.
  Examples.missingExternal = MissingExternalExample{"a.f90", "netcdf"};
  Out.clear();
  printCoverageSuggestions(OS, Examples, *Fixture.TheTool);
  EXPECT_TRUE(StringRef(Out).starts_with(
      "SUGGESTIONS ON HOW TO EXPAND CODE COVERAGE\n\n  Some files depend on "));
  EXPECT_TRUE(StringRef(Out).ends_with(
      "\n    - The invocation for 'a.f90' failed due to missing the external "
      "dependency 'netcdf'. It might be provided by a library whose source is "
      "outside the current code base. If you have access to its source code, "
      "you should run Talvo on it first.\n"));

  // The path contains a blank, so it has to be quoted in the suggested command to stay one
  // argument. In that command it stands before the path the tool was run with.
  Examples.failedToCompile = FailedToCompileExample{"my phys.f90", "physics"};
  Out.clear();
  printCoverageSuggestions(OS, Examples, *Fixture.TheTool);
  EXPECT_NE(Out.find("    - The 'physics' module (provided by 'my phys.f90')  "
                     "failed to compile due to compiler errors. This caused "
                     "the analysis of other files to fail due to a missing "
                     "transitive dependency. You can check the compiler "
                     "errors with:\n        talvo checks "
                     "--show-failures=all 'my phys.f90' src\n\n"),
            std::string::npos)
      << Out;
}

TEST(ChecksReportText, VerboseEntriesAreSeparatedByEmptyLines) {
  CheckRecord A = makeRecord(1, {FilePosition("/nonexistent/a.c", "", 1, 1)});
  CheckRecord B = makeRecord(1, {FilePosition("/nonexistent/b.c", "", 2, 1)});
  // The list holds pointers, so A and B have to live as long as it is used.
  std::vector<const CheckRecord *> Records{&A, &B};
  std::string Out;
  raw_string_ostream OS(Out);
  raw_colored_ostream Console(OS, ColorMode::Never, 2);
  printCheckEntries(Console, Records, ArgumentFlag::Verbose);
  std::string Link = makeDocumentationText(A, false);
  // An empty line separates two verbose entries. It belongs between them only: the text must still
  // end directly after the last link and its line break.
  EXPECT_NE(Out.find("    " + Link + "\n\n/nonexistent/b.c:2:1 [ZQR001]"),
            std::string::npos)
      << Out;
  EXPECT_TRUE(StringRef(Out).ends_with(Link + "\n")) << Out;
  Out.clear();
  printCheckEntries(Console, Records, 0);
  // Brief entries take one line each with no empty line between them, so two records give exactly
  // two line breaks.
  EXPECT_EQ(StringRef(Out).count('\n'), 2u);
}

TEST(ChecksReportText, ManySummaryLinesAreTheEntriesInOrder) {
  // Enough records for the summary lines to be formatted in shares; with
  // colours, an indented stream and a path with a line break in it.
  std::vector<CheckRecord> Built;
  // The ids run through the whole catalogue again and again, and the paths through 97 file names.
  // Record 9000 alone has a path with a line break in it.
  for (unsigned I = 0; I < 20000; ++I)
    Built.push_back(makeRecord(1 + I % LastCheckID,
                               {FilePosition(I == 9000 ? "src/odd\nname.c" : "src/f" +
                                                 std::to_string(I % 97) + ".c",
                                             "", 1 + I, 1 + I % 7)}));
  std::vector<const CheckRecord *> Records;
  for (const CheckRecord &Record : Built)
    Records.push_back(&Record);
  // Both runs go through the same records, once without and once with the CWE tags.
  for (uint32_t Flags : {0u, static_cast<uint32_t>(Sast)}) {
    std::string Expected, Out;
    {
      // The reference text is made one entry at a time with one shared cache, on a stream set up
      // like the one under test.
      raw_string_ostream OS(Expected);
      raw_colored_ostream Console(OS, ColorMode::Always, 2, 1);
      SourceLineCache Cache;
      for (const CheckRecord *Record : Records)
        printCheckEntry(*Record, Console, Cache, false, Flags & Sast, false);
    }
    {
      raw_string_ostream OS(Out);
      raw_colored_ostream Console(OS, ColorMode::Always, 2, 1);
      printCheckEntries(Console, Records, Flags);
    }
    // One line break for each of the 20000 records and one more from the path of record 9000 make
    // 20001.
    EXPECT_EQ(StringRef(Out).count('\n'), Records.size() + 1);
    // The plain comparison keeps a failure short; EXPECT_EQ would print both texts.
    EXPECT_TRUE(Out == Expected) << "the lines differ from the entries";
  }
}

TEST(ChecksSarif, RulesInFirstOccurrenceOrderResultsInReportOrder) {
  ZQCheckID Quality, Optimization;
  ChecksReport Report = makeReport(Quality, Optimization);
  // The report now holds the optimization check, the quality check and the optimization check
  // again. The repeated check must not give a second rule, so two rules stand against three
  // results.
  Report.checks.push_back(
      makeRecord(Optimization, {FilePosition("src/c.c", "", 1, 1)}));
  ToolFixture Fixture({"--sarif", "src"}, Normal);
  std::string Out;
  raw_string_ostream OS(Out);
  TimeSpan Span;
  // The span is left as constructed, which is the case without measured times checked at the end.
  writeChecksSarif(OS, Report, Span, *Fixture.TheTool, {});
  Expected<json::Value> Log = json::parse(Out);
  ASSERT_TRUE(bool(Log)) << toString(Log.takeError());
  const json::Object &Run =
      *(*Log->getAsObject()->getArray("runs"))[0].getAsObject();
  const json::Array &Rules =
      *Run.getObject("tool")->getObject("driver")->getArray("rules");
  ASSERT_EQ(Rules.size(), 2u);
  EXPECT_EQ(*Rules[0].getAsObject()->getString("id"), getCheckTextId(Optimization));
  EXPECT_EQ(*Rules[1].getAsObject()->getString("id"), getCheckTextId(Quality));
  // From here on this name hides the llvm::Expected template, so the parsed log has to be declared
  // before it.
  std::vector<ZQCheckID> Expected;
  for (const CheckRecord &Record : sortCheckRecords(Report.checks))
    Expected.push_back(Record.checkId);
  const json::Array &Results = *Run.getArray("results");
  // The loop below indexes both lists with one counter, so unequal sizes have to end the test
  // here.
  ASSERT_EQ(Results.size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I)
    EXPECT_EQ(*Results[I].getAsObject()->getString("ruleId"),
              getCheckTextId(Expected[I]));
  // Without a measured analysis span the times are left out.
  const json::Object &Invocation = *(*Run.getArray("invocations"))[0].getAsObject();
  // get() returns a null pointer for a key that is absent. A key written with the value null would
  // give a valid pointer and fail this.
  EXPECT_EQ(Invocation.get("startTimeUtc"), nullptr);
}
