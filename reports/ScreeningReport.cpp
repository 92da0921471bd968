/*
 * Turns the statistics of a finished run into the tables of the screening report and writes them
 * as text, JSON or HTML. Table providers answer a renderer cell by cell: their constructors filter
 * and sort once, and the row numbers passed to printCell then index that fixed order, with the
 * total one row past the data. writeScreeningText is the way in for all formats; its text and JSON
 * callbacks each build their own ScreeningContentProviders from the same inputs. The language
 * table and both rankings keep references to the caller's statistics and report, which therefore
 * have to outlive the providers.
 */
#include "reports/ScreeningReport.h"

#include "reports/TextOrJsonReport.h"

#include "checks/CheckCatalogue.h"
#include "checks/CheckTagNames.h"
#include "cli/ArgumentOptions.h"
#include "cli/OptionTable.h"
#include "cli/Subcommand.h"
#include "cli/Tool.h"
#include "reports/CheckPrinter.h"
#include "reports/JsonReportWriter.h"
#include "reports/MissingModules.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/TextOrJsonReport.h"
#include "reports/html/HtmlReportWriter.h"
#include "results/ChecksReport.h"
#include "support/ArgumentFlag.h"
#include "support/DisplayNames.h"
#include "support/Duration.h"
#include "support/FilePosition.h"
#include "support/OutputStreams.h"

#include "zq/Checks.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/FormatVariadic.h"

#include <chrono>
#include <cstdlib>
#include <tuple>

using namespace llvm;

namespace talvo {

namespace {

// The highest identifier, itself included in the loop of enumerateCheckIds. A check with a larger
// identifier would be absent from both rankings until this is raised.
constexpr ZQCheckID LastCheckId = 87;

// Ends the process, since a wrong column is an error in the calling code and not in the input. The
// stream prints the code in decimal, so column 7 gives "Error code: 28960 (column 7)".
[[noreturn]] void failOnColumn(uint64_t Column) {
  errs() << "Error code: " << 0x7120 << " (column " << Column << ")\n";
  std::abort();
}

// Callers pass a braced list whose array lives only until the end of their return statement.
// Returning the StringRef by value is still sound because it points at a string literal, not into
// that array; text built at run time would dangle here.
StringRef pickColumn(ArrayRef<StringRef> Texts, uint64_t Column) {
  if (Column >= Texts.size())
    failOnColumn(Column);
  return Texts[Column];
}

// Failed files count as well as analyzed ones, so 2 failed and 3 analyzed give 5. A language with
// no entry in the map counts as 0, and the cast makes the addition 64 bits wide.
uint64_t countFiles(const TalvoExecutionStats &Stats, SourceLanguage Language) {
  auto It = Stats.filesByLanguage.find(Language);
  if (It == Stats.filesByLanguage.end())
    return 0;
  return uint64_t(It->second.failed) + It->second.analyzed;
}

} // namespace

std::vector<ZQCheckID>
enumerateCheckIds(function_ref<bool(ZQCheckID)> Predicate) {
  std::vector<ZQCheckID> Ids;
  // Identifiers start at 1, so the predicate is never asked about 0.
  for (ZQCheckID Id = 1; Id <= LastCheckId; ++Id)
    if (Predicate(Id))
      Ids.push_back(Id);
  return Ids;
}

// Sorts pointers into Statistics rather than the records, then copies the entries into rows in
// that order, which becomes the row order. Counts of 2, 5, 0 and 5 give the second file, the
// fourth and the first; the third is dropped. The sort has to be stable to keep the second file
// ahead of the fourth.
ScreeningContentProvider::ScreeningContentProvider(
    const ProjectStatisticsMap &Statistics, ColorMode Colors, bool FixedOutput)
    : colors(Colors), fixedOutput(FixedOutput) {
  SmallVector<const ProjectStatisticsMap::value_type *, 16> Entries;
  for (const auto &Entry : Statistics)
    if (Entry.second.numChecks != 0)
      Entries.push_back(&Entry);
  llvm::stable_sort(Entries, [](const auto *A, const auto *B) {
    return A->second.numChecks > B->second.numChecks;
  });
  for (const auto *Entry : Entries)
    rows.insert({Entry->first, Entry->second});
}

StringRef ScreeningContentProvider::getColumnTitle(uint64_t Column) {
  return pickColumn({"Target", "# checks", "Check IDs"}, Column);
}

StringRef ScreeningContentProvider::getColumnDescription(uint64_t Column) {
  return pickColumn(
      {"analyzed directory or source code file",
       "total actionable items (opportunities, recommendations, defects and "
       "remarks) detected",
       "list of checks reported for the target"},
      Column);
}

// Files left out by the constructor have no checks, so summing rows alone still gives the total of
// the whole run.
uint64_t ScreeningContentProvider::getTotalChecks() const {
  uint64_t Total = 0;
  for (const auto &Entry : rows)
    Total += Entry.second.numChecks;
  return Total;
}

void ScreeningContentProvider::printCell(raw_ostream &OS, uint64_t Column,
                                         uint64_t Row) {
  // Tested before the row, so that a bad column also aborts in the total row, where it would
  // otherwise print nothing.
  if (Column >= 3)
    failOnColumn(Column);
  // With 3 files the valid rows are 0 to 2 and row 3 is the total. Its check list cell stays
  // blank.
  if (Row >= rows.size()) {
    if (Column == 0)
      OS << "Total";
    else if (Column == 1)
      OS << getTotalChecks();
    return;
  }
  const auto &[Path, Record] = *(rows.begin() + Row);
  if (Column == 0)
    OS << Path;
  else if (Column == 1)
    OS << Record.numChecks;
  else
    printCheckList(OS, colors, Record.checksById, fixedOutput);
}

bool ScreeningContentProvider::hasSeparatorAfterRow(uint64_t Row) {
  // Sets the total row apart from the last file. The test for empty comes first because size() - 1
  // would wrap round to the largest unsigned value when there are no rows.
  return !rows.empty() && Row == rows.size() - 1;
}

StringRef ScreeningContentProvider::getEllipsisSeparators(uint64_t Column) {
  return Column == 0 ? "/" : "";
}

std::optional<ColumnGroupList>
ScreeningLanguageStatsContentProvider::getColumnGroups() {
  ColumnGroupList Groups;
  Groups.push_back({"Number of files", '-', 0, 4, TableAlignment::Center});
  return Groups;
}

StringRef ScreeningLanguageStatsContentProvider::getColumnTitle(
    uint64_t Column) {
  return pickColumn({"Total", "C", "C++", "Fortran", "Other"}, Column);
}

StringRef ScreeningLanguageStatsContentProvider::getColumnSuffix(
    uint64_t Column) {
  // Draws a bar between the total and the columns of the single languages.
  return Column == 0 ? " |" : "";
}

void ScreeningLanguageStatsContentProvider::printCell(raw_ostream &OS,
                                                      uint64_t Column,
                                                      uint64_t) {
  // The order has to match the titles from column 1 on, as column N shows Languages[N - 1]: column
  // 3 is Fortran. The total in column 0 is summed over this same list, so a language missing here
  // would be missing from the total too.
  static constexpr SourceLanguage Languages[] = {
      SourceLanguage::C, SourceLanguage::Cxx, SourceLanguage::Fortran,
      SourceLanguage::Other};
  if (Column >= 5)
    failOnColumn(Column);
  if (Column != 0) {
    OS << countFiles(*stats, Languages[Column - 1]);
    return;
  }
  uint64_t Total = 0;
  for (SourceLanguage Language : Languages)
    Total += countFiles(*stats, Language);
  OS << Total;
}

// Predicate is called only during construction and is not kept, so a temporary lambda will do,
// whereas Report is held by reference. With FixedOutput the identifiers stay in ascending order;
// otherwise they are sorted by priority, with the occurrence counts handed to the comparison.
CheckersRankingContentProvider::CheckersRankingContentProvider(
    const ChecksReport &Report, bool FixedOutput, bool ShowsCwe,
    function_ref<bool(ZQCheckID)> Predicate)
    : report(Report), showsCwe(ShowsCwe) {
  for (ZQCheckID Id : enumerateCheckIds(Predicate))
    if (Report.countOccurrences(Id) != 0)
      rankedIds.push_back(Id);
  if (!FixedOutput)
    llvm::stable_sort(rankedIds, [&](ZQCheckID A, ZQCheckID B) {
      return compareChecksByPriority(A, B, Report.countOccurrences(A),
                                     Report.countOccurrences(B));
    });
  // Gives each ranked check an entry, even one of 0, which is what lets printCell use at() without
  // a missing key.
  for (ZQCheckID Id : rankedIds)
    autoFixCounts[Id] = Report.countAutoFixable(Id);
}

StringRef CheckersRankingContentProvider::getColumnTitle(uint64_t Column) {
  return pickColumn({"Checker", showsCwe ? "CWE" : "Category", "Priority",
                     "AutoFixes", "#", "Title"},
                    Column);
}

void CheckersRankingContentProvider::printCell(raw_ostream &OS,
                                               uint64_t Column, uint64_t Row) {
  if (Column >= 6)
    failOnColumn(Column);
  // The row past the last check is the total. Total stays 0 outside columns 3 and 4, so those
  // cells are left blank, as is a sum of 0 automatic fixes; the occurrence column prints its 0.
  if (Row >= rankedIds.size()) {
    uint64_t Total = 0;
    if (Column == 3) {
      for (const auto &Entry : autoFixCounts)
        Total += Entry.second;
    } else if (Column == 4) {
      for (ZQCheckID Id : rankedIds)
        Total += report.countOccurrences(Id);
    }
    if (Column == 0)
      OS << "Total";
    else if (Total != 0 || (Column == 4))
      OS << Total;
    return;
  }
  ZQCheckID Id = rankedIds[Row];
  switch (Column) {
  case 0:
    OS << getCheckTextId(Id);
    break;
  case 1: {
    // The tag list belongs to this code and has to be disposed of once. The names are joined into
    // tagText first, so the text no longer needs the list when it is printed.
    ZQOpaqueCheckTagList *Tags = showsCwe ? libzq_CheckID_getCWEs(Id)
                                          : libzq_CheckID_getCategories(Id);
    tagText = joinCheckTagNames(Tags);
    libzq_CheckTagList_dispose(Tags);
    OS << tagText;
    break;
  }
  case 2:
    // A priority of 12 gives "P12", followed by the name of the check's level in parentheses.
    OS << 'P' << getCheckPriority(Id) << " ("
       << getCheckLevelName(getCheckLevel(Id)) << ')';
    break;
  case 3:
    // A count of 0 leaves the cell blank instead of printing the number.
    if (unsigned Count = autoFixCounts.at(Id))
      OS << Count;
    break;
  case 4:
    OS << report.countOccurrences(Id);
    break;
  default:
    OS << getCheckTitle(Id);
    break;
  }
}

bool CheckersRankingContentProvider::hasSeparatorAfterRow(uint64_t Row) {
  return !rankedIds.empty() && Row == rankedIds.size() - 1;
}

// The two rankings use opposite predicates, so a check that occurred lands in exactly one of them.
// The optimization ranking is built under Sast too, although the writers then leave it out, and it
// shows categories rather than CWEs in every mode. The languages table points at the caller's
// Stats, not at the copy in executionStats.
ScreeningContentProviders::ScreeningContentProviders(
    const ProjectStatisticsMap &Statistics, const ChecksReport &Report,
    const TalvoExecutionStats &Stats, const Tool &TheTool, bool FixedOutput)
    : screening(Statistics, TheTool.arguments.getColorMode(), FixedOutput),
      languages(Stats),
      qualityRanking(Report, FixedOutput,
                     TheTool.arguments.getFlags() & Sast, isQualityCheck),
      optimizationRanking(Report, FixedOutput, false,
                          [](ZQCheckID Id) { return !isQualityCheck(Id); }),
      executionStats(Stats), fixedOutput(FixedOutput) {}

// Compares files by their L1, L2 and L3 counts as a tuple, so one more L1 outweighs any number of
// L2. Given (1,0,5), (1,2,0) and (1,2,0), the second beats the first on L2 and the third replaces
// it, since >= lets a later tie win. When no file has a check of these levels, the last file is
// chosen. The result refers to a key of Statistics and is valid only as long as that is.
StringRef chooseExampleFile(const ProjectStatisticsMap &Statistics) {
  StringRef Chosen;
  std::tuple<uint64_t, uint64_t, uint64_t> Best;
  for (const auto &[Path, Record] : Statistics) {
    uint64_t Levels[3] = {0, 0, 0};
    for (const auto &[Id, Count] : Record.checksById) {
      unsigned Level = unsigned(getCheckLevel(Id));
      // Keeps the index within the three counters; checks of another level, such as L4, have no
      // influence on the choice.
      if (Level >= 1 && Level <= 3)
        Levels[Level - 1] += Count;
    }
    std::tuple<uint64_t, uint64_t, uint64_t> Counts{Levels[0], Levels[1],
                                                    Levels[2]};
    if (Chosen.empty() || Counts >= Best) {
      Chosen = Path;
      Best = Counts;
    }
  }
  return Chosen;
}

namespace {

// Suggests one step deeper than the current run: the checks report for a single file, a verbose
// screening for several files, or, when the run was already verbose, the checks report for one
// example file. The caller gets here only when some file has checks.
void printNextCommandSuggestion(raw_ostream &OS,
                                const ProjectStatisticsMap &Statistics,
                                const ChecksReport &Report, Tool &TheTool) {
  ParsedArguments &Arguments = TheTool.arguments;
  ScreeningReportOptions Options(Arguments);
  StringRef ChecksWord = getSubcommandName(Subcommand::Checks);
  // Counts files without checks as well, so two files of which one has checks already take the
  // next branch.
  if (Statistics.size() < 2) {
    OS << formatv("  Use '{0}' to find out details about the detected "
                  "checks:\n",
                  ChecksWord);
    OS.indent(8);
    Arguments.printCommandLine(OS, Subcommand::Checks, {}, std::nullopt,
                               isGeneralOrFilteringOption, nullptr, /*Style=*/1);
  } else if (!Options.isVerbose()) {
    OS << "  Get a breakdown per file of the Screening Report ("
       << getOptionSpelling(OptionID::Verbose)
       << "), focusing on one specific checker ("
       << getOptionSpelling(OptionID::CheckId) << "), e.g.:\n";
    SmallVector<ExtraOption, 2> Extras;
    Extras.push_back({OptionID::Verbose, std::nullopt});
    if (!Options.hasCheckIdFilter())
      Extras.push_back(
          {OptionID::CheckId, getCheckTextId(Report.findTopRankedCheck()).str()});
    OS.indent(8);
    Arguments.printCommandLine(OS, Subcommand::Screening, Extras, std::nullopt,
                               nullptr, nullptr, /*Style=*/1);
  } else {
    OS << "  Run the '" << ChecksWord
       << "' report to list the checkers on screen pinpointing lines of code "
          "of a given file:\n";
    OS.indent(8);
    Arguments.printCommandLine(OS, Subcommand::Checks, {},
                               parseFilePosition(chooseExampleFile(Statistics)),
                               nullptr, nullptr, /*Style=*/1);
  }
  OS << "\n\n";
}

// Prints the tables in a fixed order, with the blank lines between them written here. The table
// per file appears only in verbose mode.
void printScreeningTables(raw_ostream &OS, ScreeningContentProviders &Holder,
                          Tool &TheTool) {
  uint32_t Flags = TheTool.arguments.getFlags();
  // The qualification is needed: the local variable is already in scope in its own initializer and
  // would hide the flag of the same name.
  bool Legends = Flags & talvo::Legends;
  bool SastMode = Flags & Sast;
  // Legends are held back in all tables but the one per file; without the Legends flag,
  // suggestions are held back too.
  uint32_t TableFlags = Legends ? NoLegend : NoLegend | NoSuggestions;
  TabularFormat Format;
  Format.allowEllipsis = !(Flags & NoEllipsis);

  OS << '\n';
  printHeading(OS, "SCREENING REPORT");
  OS << "\n\n";
  printTextTable(OS, Holder.languages, Format, TableFlags);
  OS << '\n';
  if (ScreeningReportOptions(TheTool.arguments).isVerbose()) {
    // The renderer writes the blank line and the legend of this table.
    printTextTable(OS, Holder.screening, Format,
                   Legends ? 0 : TableFlags);
    OS << '\n';
  }
  printHeading(OS, formatv("RANKING OF {0} CHECKERS",
                           SastMode ? "SECURITY" : "QUALITY")
                       .str());
  OS << "\n\n";
  printTextTable(OS, Holder.qualityRanking, Format, TableFlags);
  if (!SastMode) {
    OS << '\n';
    printHeading(OS, "RANKING OF OPTIMIZATION CHECKERS");
    OS << "\n\n";
    printTextTable(OS, Holder.optimizationRanking, Format, TableFlags);
  }
}

// Missing modules are reported ahead of the tables, and both are skipped when no file was
// analyzed. What follows the tables depends on the Legends flag, and the failed files are still
// listed there when nothing could be analyzed.
void printScreeningReport(OutputStreams &Streams,
                          const ProjectStatisticsMap &Statistics,
                          const ChecksReport &Report,
                          const TalvoExecutionStats &Stats, Tool &TheTool) {
  raw_ostream &OS = Streams.output;
  ScreeningContentProviders Holder(Statistics, Report, Stats, TheTool,
                                   Streams.flags & Testable);
  if (Stats.countAnalyzedFiles() != 0) {
    if (Stats.invocationsWithMissingModules != 0) {
      printMissingModules(OS, Stats.moduleProblems);
      printCoverageSuggestions(OS, collectDependencyFailureExamples(Stats),
                               TheTool);
    }
    printScreeningTables(OS, Holder, TheTool);
  }
  OS << '\n';
  if (!(TheTool.arguments.getFlags() & Legends))
    return;
  // Shared by the blocks below, since whichever of them prints first has to bring the heading.
  bool HeaderPrinted = false;
  if (llvm::any_of(Statistics,
                   [](const auto &Entry) { return Entry.second.numChecks; })) {
    printSuggestionsHeader(OS, HeaderPrinted);
    printNextCommandSuggestion(OS, Statistics, Report, TheTool);
  }
  printIncrementalAnalysisHint(OS, Stats, TheTool, HeaderPrinted);
  if (uint32_t Failed = Stats.countFailedFiles()) {
    printSuggestionsHeader(OS, HeaderPrinted);
    printUnanalyzedFiles(OS, Failed, TheTool,
                         Stats.invocationsWithMissingModules);
  }
}

} // namespace

// Writes bare attributes, so the caller must have an object open in the JSON stream. The figures
// come from the holder's own copy of the statistics.
void writeExecutionStatsJson(const ScreeningContentProviders &Holder,
                             JsonReportWriter &Writer) {
  const TalvoExecutionStats &Stats = Holder.executionStats;
  json::OStream &JSON = *Writer.json;
  std::string Elapsed;
  raw_string_ostream ElapsedOS(Elapsed);
  printDuration(std::chrono::nanoseconds(Stats.executionInfo.AnalysisTime),
                ElapsedOS, Holder.fixedOutput);
  JSON.attribute("Elapsed time", toJsonText(ElapsedOS.str()));
  JSON.attribute("Analyzed files", int64_t(Stats.countAnalyzedFiles()));
  JSON.attribute("Invalid files", int64_t(Stats.countFailedFiles()));
  // Both parts are widened before the addition, so the sum is formed in 64 bits; the loops below
  // are handled alike.
  JSON.attribute("Functions", int64_t(Stats.compiledFunctions) +
                                  int64_t(Stats.uncompiledFunctions));
  JSON.attribute("Loops", int64_t(Stats.fullySupportedLoops) +
                              int64_t(Stats.otherLoops));
  JSON.attribute("SLOCs", int64_t(Stats.linesOfCode));
  JSON.attribute("Checkers", int64_t(Stats.checkCount));
  JSON.attribute("Invocations with missing deps",
                 int64_t(Stats.invocationsWithMissingModules));
}

// Adds one attribute, so an object must already be open in Writer. Unlike the text report, the
// table per file is written whether or not the run is verbose.
void writeScreeningJson(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, const Tool &TheTool,
                        JsonReportWriter &Writer) {
  ScreeningContentProviders Holder(Statistics, Checks, Stats, TheTool,
                                   Streams.flags & Testable);
  bool SastMode = TheTool.arguments.getFlags() & Sast;
  json::OStream &JSON = *Writer.json;
  auto WriteTable = [&](StringRef Key, TabularContentProvider &Provider) {
    JSON.attributeObject(Key, [&] { writeJsonDataTable(JSON, Provider); });
  };
  JSON.attributeObject("Screening", [&] {
    WriteTable("Language summary", Holder.languages);
    WriteTable("Screening summary", Holder.screening);
    WriteTable(formatv("Ranking of {0} Checkers",
                       SastMode ? "Security" : "Quality")
                   .str(),
               Holder.qualityRanking);
    if (!SastMode)
      WriteTable("Ranking of Optimization Checkers",
                 Holder.optimizationRanking);
    // An array that holds a single object.
    JSON.attributeArray("Analysis Coverage", [&] {
      JSON.object([&] { writeExecutionStatsJson(Holder, Writer); });
    });
  });
}

// Only the HTML branch can return false. The callbacks capture the parameters by reference and so
// may run only during the call they are passed to.
bool writeScreeningText(OutputStreams &Streams,
                        const ProjectStatisticsMap &Statistics,
                        const ChecksReport &Checks,
                        const TalvoExecutionStats &Stats, Tool &TheTool) {
  if (Streams.format == OutputFormat::Html)
    return writeHtmlReportIfRequested(Streams, Statistics, Checks, Stats,
                                      TheTool);
  writeTextOrJsonReport(
      Streams, TheTool.executionInfo,
      [&] { printScreeningReport(Streams, Statistics, Checks, Stats, TheTool); },
      [&](JsonReportWriter &Writer) {
        writeScreeningJson(Streams, Statistics, Checks, Stats, TheTool, Writer);
      });
  return true;
}

} // namespace talvo
