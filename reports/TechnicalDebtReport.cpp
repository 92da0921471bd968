/*
 * Builds the technical debt report, a table of totals and a breakdown by file, and writes it as
 * text or JSON. makeTechnicalDebtProviders sorts the files, sums the analysed ones and fills both
 * table providers; the text and the JSON writer each start from it, so they show the same figures.
 * The text form adds headings, the list of legacy constructs and, if legends are on, suggestions
 * for what to run next.
 */
#include "reports/TechnicalDebtReport.h"

#include "cli/ArgumentOptions.h"
#include "cli/Subcommand.h"
#include "cli/Tool.h"
#include "reports/ImpossibleCell.h"
#include "reports/JsonReportWriter.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/TextOrJsonReport.h"
#include "support/ArgumentFlag.h"
#include "support/Duration.h"
#include "support/OutputStreams.h"

#include "zq/CheckEvents.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

constexpr unsigned TechnicalDebtCellError = 0x7121;

// Shared by the file rows and the total row. Metric counts from 0 after the path column, so it is
// the table column less 1, and the failure call adds the 1 back. The time depends on its own
// optional value, not on whether the file was analysed.
void printTechnicalDebtMetric(raw_ostream &OS,
                              const TechnicalDebtStatistics &Statistics,
                              uint64_t Metric, bool FixedOutput,
                              uint64_t Row) {
  switch (Metric) {
  case 0:
    OS << Statistics.linesOfCode;
    break;
  case 1:
    if (Statistics.analysisTime)
      printDuration(*Statistics.analysisTime, OS, FixedOutput);
    else
      OS << "n/a";
    break;
  case 2:
    if (Statistics.analyzed)
      OS << Statistics.numChecks;
    else
      OS << "n/a";
    break;
  case 3:
    // A file the library could not analyse has no score, not a score of 0.
    if (Statistics.analyzed)
      OS << Statistics.technicalDebtScore;
    else
      OS << "n/a";
    break;
  default:
    failOnImpossibleCell(TechnicalDebtCellError, Metric + 1, Row);
  }
}

} // namespace

// Column is checked before the array is read. Row 0 in the failure call is a filler, as a title
// belongs to no row.
StringRef TotalTechnicalDebtContentProvider::getColumnTitle(uint64_t Column) {
  static constexpr StringLiteral Titles[] = {
      "Score", "Affected files", "Affected functions", "Affected loops"};
  if (Column >= std::size(Titles))
    failOnImpossibleCell(TechnicalDebtCellError, Column, 0);
  return Titles[Column];
}

// The score is the sum computed over the analysed files, while the three counts are taken from the
// collected data as they stand.
void TotalTechnicalDebtContentProvider::printCell(raw_ostream &OS,
                                                  uint64_t Column,
                                                  uint64_t Row) {
  switch (Column) {
  case 0:
    OS << totalScore;
    break;
  case 1:
    OS << data->affectedFiles;
    break;
  case 2:
    OS << data->affectedFunctions;
    break;
  case 3:
    OS << data->affectedLoops;
    break;
  default:
    failOnImpossibleCell(TechnicalDebtCellError, Column, Row);
  }
}

// Takes a metric index without the path column: 0 is "Lines of code", which stands in column 1
// when the path is column 0.
StringRef
BreakdownTechnicalDebtContentProvider::getMetricTitle(uint64_t Metric) {
  static constexpr StringLiteral Titles[] = {
      "Lines of code", "Analysis time", "Checkers", "Technical debt score"};
  if (Metric >= std::size(Titles))
    failOnImpossibleCell(TechnicalDebtCellError, Metric + 1, 0);
  return Titles[Metric];
}

// File indexes the sorted rows, so 0 is the file with the highest score, not the first one
// visited.
void BreakdownTechnicalDebtContentProvider::printMetricCell(raw_ostream &OS,
                                                            uint64_t Column,
                                                            uint64_t File) {
  const auto &[Path, Statistics] = rows[File];
  if (Column == 0)
    OS << Path;
  else
    printTechnicalDebtMetric(OS, Statistics, Column - 1, fixedOutput, File);
}

// Column 0 is left empty here because the label comes from getTotalLabel. The row reported on
// failure is rows.size(), the one after the last file.
void BreakdownTechnicalDebtContentProvider::printTotalCell(raw_ostream &OS,
                                                           uint64_t Column) {
  if (Column != 0)
    printTechnicalDebtMetric(OS, totals, Column - 1, fixedOutput,
                             rows.size());
}

// One file that was not analysed is enough to change the label, because the sums leave such files
// out. Without any rows all_of is true and the label is "Total".
StringRef BreakdownTechnicalDebtContentProvider::getTotalLabel() {
  bool AllAnalyzed = llvm::all_of(rows, [](const TechnicalDebtRow &Row) {
    return Row.second.analyzed;
  });
  return AllAnalyzed ? "Total" : "Total of the analyzed files";
}

// Copies the files into rows, sorts them, then adds up the totals. The rows are moved into the
// breakdown provider last, after the summing loop has read them.
TechnicalDebtProviders makeTechnicalDebtProviders(const TechnicalDebtData &Data,
                                                  bool Concise,
                                                  bool FixedOutput) {
  std::vector<TechnicalDebtRow> Rows;
  Rows.reserve(Data.files.size());
  for (const auto &[Path, Statistics] : Data.files)
    Rows.emplace_back(Path.str().str(), Statistics);
  // Equal scores by path, so that the order never depends on the visit.
  llvm::sort(Rows, [](const TechnicalDebtRow &A, const TechnicalDebtRow &B) {
    // Scores 7, 9 and 7 for b.c, a.c and a.f give the order a.c, a.f, b.c.
    if (A.second.technicalDebtScore != B.second.technicalDebtScore)
      return A.second.technicalDebtScore > B.second.technicalDebtScore;
    return A.first < B.first;
  });

  TechnicalDebtStatistics Totals;
  std::chrono::nanoseconds Time(0);
  for (const auto &[Path, Statistics] : Rows) {
    // A skipped file keeps its row in the breakdown but adds nothing to the sums, not even its
    // lines: with 100 analysed lines and 40 in a file that was not analysed, the total is 100.
    if (!Statistics.analyzed)
      continue;
    Totals.linesOfCode += Statistics.linesOfCode;
    Totals.numChecks += Statistics.numChecks;
    Totals.technicalDebtScore += Statistics.technicalDebtScore;
    // A file without a measured time counts as zero instead of making the whole sum unavailable.
    Time += Statistics.analysisTime.value_or(std::chrono::nanoseconds(0));
  }
  // Set even when nothing was added, so the total row shows a duration and not "n/a".
  Totals.analysisTime = Time;

  // The totals are also returned on their own, since the text report needs the number of checks to
  // choose its suggestions.
  return TechnicalDebtProviders{
      TotalTechnicalDebtContentProvider(Totals.technicalDebtScore, Data),
      BreakdownTechnicalDebtContentProvider(Concise, Totals, FixedOutput,
                                            std::move(Rows)),
      Totals};
}

// Takes conciseness from the command line and fixed output from the Testable flag of the streams.
TechnicalDebtProviders makeTechnicalDebtProviders(OutputStreams &Streams,
                                                  const TechnicalDebtData &Data,
                                                  Tool &TheTool) {
  return makeTechnicalDebtProviders(
      Data, ProjectStatsOptions(TheTool.arguments).isConcise(),
      Streams.flags & Testable);
}

namespace {

// Without offenses nothing is written, not even the closing blank line.
void printLegacyConstructs(raw_ostream &OS, const TechnicalDebtData &Data) {
  if (Data.legacyOffenses.empty())
    return;
  OS << "The listing of language constructs associated with legacy code "
        "found in the source code is as follows:\n";
  for (int32_t Offense : Data.legacyOffenses) {
    // The lookup may give null for a code; the entry is still listed, under a generic name.
    const char *Name = libzq_LegacyFortranConstruct_getName(Offense);
    OS << "  - " << (Name ? StringRef(Name) : StringRef("unknown construct"))
       << '\n';
  }
  OS << '\n';
}

void printTechnicalDebtReport(OutputStreams &Streams,
                              const TechnicalDebtData &Data,
                              const TalvoExecutionStats &Stats,
                              Tool &TheTool) {
  raw_ostream &OS = Streams.output;
  TechnicalDebtProviders Providers =
      makeTechnicalDebtProviders(Streams, Data, TheTool);
  // The qualified name is needed: the new variable is already in scope in its own initializer and
  // would hide the flag of the same name.
  bool Legends = TheTool.arguments.getFlags() & talvo::Legends;
  // NoLegend is set in both cases, so column descriptions do not appear in this report; the
  // suggestions at the end depend on Legends directly.
  uint32_t TableFlags = Legends ? NoLegend : NoLegend | NoSuggestions;
  TabularFormat Format;
  // One format serves both tables, so turning the ellipsis off applies to long cells in either.
  Format.allowEllipsis = !(Streams.flags & NoEllipsis);

  printMissingDependencies(OS, Stats, TheTool);
  OS << '\n';
  printHeading(OS, "TECHNICAL DEBT REPORT");
  OS << "\n\nThis report quantifies the technical debt associated with the "
        "modernization of legacy code by assessing the extent of refactoring "
        "required for language constructs. The score is determined based on "
        "the number of language constructs necessitating refactoring to "
        "bring the source code up to modern standards. Additionally, the "
        "metric identifies the impacted source code segments, detailing "
        "affected files, functions, and loops.\n\n";
  printTextTable(OS, Providers.total, Format, TableFlags);
  OS << '\n';
  printHeading(OS, "TECHNICAL DEBT BREAKDOWN");
  OS << "\n\n";
  printTextTable(OS, Providers.breakdown, Format, TableFlags);
  OS << '\n';
  printLegacyConstructs(OS, Data);
  if (!Legends) {
    OS << '\n';
    return;
  }

  // Either suggestion may be the first to appear, so both pass this same variable to
  // printSuggestionsHeader.
  bool HeaderPrinted = false;
  if (uint32_t Failed = Stats.countFailedFiles()) {
    printSuggestionsHeader(OS, HeaderPrinted);
    printUnanalyzedFiles(OS, Failed, TheTool,
                         Stats.invocationsWithMissingModules);
  }
  // Screening is suggested only if no invocation lacks modules and the analysed files have at
  // least one check. Checks of files that were not analysed are not in the totals and cannot
  // trigger it.
  if (Stats.invocationsWithMissingModules == 0 &&
      Providers.totals.numChecks != 0) {
    printSuggestionsHeader(OS, HeaderPrinted);
    OS << formatv("  Use '{0}' to find out details about the detected "
                  "checks:\n",
                  getSubcommandName(Subcommand::Screening));
    OS.indent(8);
    TheTool.arguments.printCommandLine(OS, Subcommand::Screening, {},
                                       std::nullopt,
                                       isGeneralOrFilteringOption, nullptr,
                                       /*Style=*/1);
    OS << "\n\n";
  }
}

} // namespace

// Writer must already have an object open, as an attribute is added to it. Each table gets an
// object of its own because writeJsonDataTable uses the key "DataTable" every time, and two of
// them side by side would repeat the key.
void writeTechnicalDebtJson(OutputStreams &Streams,
                            const TechnicalDebtData &Data, Tool &TheTool,
                            JsonReportWriter &Writer) {
  TechnicalDebtProviders Providers =
      makeTechnicalDebtProviders(Streams, Data, TheTool);
  json::OStream &JSON = *Writer.json;
  JSON.attributeObject("Technical Debt", [&] {
    JSON.attributeObject("Technical Debt Report",
                         [&] { writeJsonDataTable(JSON, Providers.total); });
    JSON.attributeObject("Technical Debt Breakdown", [&] {
      writeJsonDataTable(JSON, Providers.breakdown);
    });
  });
}

// Hands over one callback per form and leaves the choice to writeTextOrJsonReport. Stats goes to
// the text form only, so the JSON written here carries neither missing dependencies nor failed
// files.
void writeTechnicalDebtText(OutputStreams &Streams,
                            const TechnicalDebtData &Data,
                            const TalvoExecutionStats &Stats, Tool &TheTool) {
  writeTextOrJsonReport(
      Streams, TheTool.executionInfo,
      [&] { printTechnicalDebtReport(Streams, Data, Stats, TheTool); },
      [&](JsonReportWriter &Writer) {
        writeTechnicalDebtJson(Streams, Data, TheTool, Writer);
      });
}

} // namespace talvo
