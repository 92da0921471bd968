/*
 * Compares how the compilers vectorize each loop with the build's current flags and with the
 * suggested ones, and reports it as text or JSON. A record holds two runs, and each run maps loop
 * positions to statuses and messages; getLookupPosition makes the key for these lookups. Two
 * content providers compute table cells on demand, so text and JSON show the same rows.
 * summarizeCompilerEfficiency merges the runs of all records before it counts any loop. The
 * providers keep references to the record or summary they show, which must outlive them.
 */
#include "reports/CompilerEfficiencyReport.h"

#include "BuildSettings.h"
#include "checks/CheckCatalogue.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "compilers/TargetCompiler.h"
#include "compilers/VectorizationMerge.h"
#include "reports/CheckPrinter.h"
#include "reports/ImpossibleColumn.h"
#include "reports/JsonReportWriter.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/TreeIndentationFormat.h"
#include "support/ArgumentFlag.h"
#include "support/DisplayNames.h"
#include "support/IndentedStream.h"
#include "support/OutputStreams.h"
#include "support/PluralizeAdapter.h"
#include "support/QuotedList.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {

namespace {

/// The loop's position without its function name, as the reports key it.
std::optional<FilePosition> getLookupPosition(const LoopSummaryRecord &Loop) {
  if (!Loop.location)
    return std::nullopt;
  return Loop.location->withFunction("");
}

// Empty in two cases: the loop has no location, or the run has no entry for its position. Several
// statuses at one position are combined into one.
std::optional<LoopVectorizationStatus>
getLoopStatus(const CompilerRunResult &Run, const LoopSummaryRecord &Loop) {
  std::optional<FilePosition> Position = getLookupPosition(Loop);
  if (!Position)
    return std::nullopt;
  const std::vector<VectorizationStatus> *Statuses =
      Run.maps.statuses.find(*Position);
  if (!Statuses)
    return std::nullopt;
  return combineVectorizationStatuses(*Statuses);
}

// Raises exactly one of the three counters per call, so the counters of a run add up to the number
// of loops counted. A loop without a status counts as not applicable.
void countLoop(VectorizationCounts &Counts, const CompilerRunResult &Run,
               const LoopSummaryRecord &Loop) {
  std::optional<LoopVectorizationStatus> Status = getLoopStatus(Run, Loop);
  switch (Status ? getVectorizationStatusClass(Status->status)
                 : VectorizationClass::NotApplicable) {
  case VectorizationClass::Vectorized:
    ++Counts.vectorized;
    break;
  case VectorizationClass::NotVectorized:
    ++Counts.notVectorized;
    break;
  case VectorizationClass::NotApplicable:
    ++Counts.notApplicable;
    break;
  }
}

// Merges from a copy, so the maps of the record stay as they are whatever the merge functions do
// with their second argument. The tables and messages still read those maps later.
void mergeRunInto(CompilerRunResult &Merged, const CompilerRunResult &Run) {
  VectorizationReportMaps Copy = Run.maps;
  mergeVectorizationStatuses(Merged.maps.statuses, Copy.statuses);
  mergeVectorizationMessages(Merged.maps.messages, Copy.messages);
}

// The short label wins if there is one; otherwise the compiler's display name serves as the column
// title.
std::string getRunTitle(const CompilerRunResult &Run) {
  return Run.shortLabel ? *Run.shortLabel : Run.compiler->displayName;
}

// The table of one record: a row per loop, with the status from each run and the checks found in
// the loop. It owns only its titles; the loops, the runs and the tool are referenced, so the
// record and the tool must outlive it.
class CompilerEfficiencyContentProvider : public TabularContentProvider {
public:
  CompilerEfficiencyContentProvider(const CompilerEfficiencyRecord &Record,
                                    const Tool &TheTool, bool Testable)
      : titles({"Loop", getRunTitle(Record.current),
                getRunTitle(Record.suggested), "Talvo optimizations"}),
        loops(Record.loops), current(Record.current),
        suggested(Record.suggested), tool(TheTool), testable(Testable) {}

  uint64_t getColumnCount() override { return titles.size(); }
  StringRef getColumnTitle(uint64_t Column) override { return titles[Column]; }
  uint64_t getRowCount() override { return loops.size(); }
  StringRef getEllipsisSeparators(uint64_t Column) override {
    return Column == 0 ? "/" : "";
  }
  StringRef getColumnSeparator(uint64_t Column) override {
    // The first column has nothing before it, and the last one is set apart by four spaces instead
    // of one, which separates the checks from the two compiler columns.
    if (Column == 0)
      return "";
    return Column + 1 == titles.size() ? "    " : " ";
  }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    const LoopSummaryRecord &Loop = loops[Row];
    switch (Column) {
    case 0:
      if (Loop.location)
        Loop.location->print(OS);
      else
        OS << "<invalid>";
      return;
    case 1:
    // Both status columns look up the same loop, each in its own run; "n/a" stands for a loop that
    // the run says nothing about.
    case 2: {
      std::optional<LoopVectorizationStatus> Status =
          getLoopStatus(Column == 1 ? current : suggested, Loop);
      OS << (Status ? formatVectorizationStatus(*Status) : "n/a");
      return;
    }
    case 3:
      // In testable mode the checks are listed by identifier, otherwise by priority.
      printCheckList(OS, tool.arguments.getColorMode(), Loop.summary.checks,
                     testable);
      return;
    default:
      // Not reached by a caller that keeps to getColumnCount, which is 4 here.
      failOnImpossibleColumn(0x7140, Column);
    }
  }

private:
  std::vector<std::string> titles;
  ArrayRef<LoopSummaryRecord> loops;
  const CompilerRunResult &current;
  const CompilerRunResult &suggested;
  const Tool &tool;
  bool testable;
};

// The summary table: one row for each class of loops and one column of counts for each run. It
// refers to the summary without copying it.
class CompilerEfficiencySummaryPerCompilerContentProvider
    : public TabularContentProvider {
public:
  explicit CompilerEfficiencySummaryPerCompilerContentProvider(
      const CompilerEfficiencySummary &Summary)
      : titles({"Vectorized", getRunTitle(Summary.current),
                getRunTitle(Summary.suggested)}),
        summary(Summary) {}

  uint64_t getColumnCount() override { return titles.size(); }
  StringRef getColumnTitle(uint64_t Column) override { return titles[Column]; }
  uint64_t getRowCount() override { return 3; }
  bool hasSeparatorAfterRow(uint64_t Row) override { return Row == 2; }
  void printCell(raw_ostream &OS, uint64_t Column, uint64_t Row) override {
    // The row order is shared with the choice of counter at the end of this method; a change to
    // one needs the same change to the other.
    static const char *const Names[] = {"auto", "no", "n/a"};
    if (Column == 0) {
      OS << Names[Row];
      return;
    }
    if (Column > 2) {
      OS << 0;
      return;
    }
    const VectorizationCounts &Counts =
        Column == 1 ? summary.currentCounts : summary.suggestedCounts;
    OS << (Row == 0   ? Counts.vectorized
           : Row == 1 ? Counts.notVectorized
                      : Counts.notApplicable);
  }

private:
  std::vector<std::string> titles;
  const CompilerEfficiencySummary &summary;
};

bool isTestable(const OutputStreams &Streams) {
  return (Streams.flags & Testable) != 0;
}

// Writes one table per record, named after the record's inputs, into the object that the caller
// has opened. The summary follows only if there is one, and a null pointer leaves its key out.
void writeCompilerEfficiencyJsonBody(
    llvm::json::OStream &JSON, OutputStreams &Streams, Tool &TheTool,
    ArrayRef<CompilerEfficiencyRecord> Records,
    CompilerEfficiencySummaryPerCompilerContentProvider *Summary) {
  for (const CompilerEfficiencyRecord &Record : Records) {
    CompilerEfficiencyContentProvider Provider(Record, TheTool,
                                               isTestable(Streams));
    JSON.attributeObject(
        formatv("Compiler efficiency report for {0}",
                formatQuotedList(Record.inputs))
            .str(),
        [&] { writeJsonDataTable(JSON, Provider); });
  }
  if (Summary)
    JSON.attributeObject("Compiler efficiency summary",
                         [&] { writeJsonDataTable(JSON, *Summary); });
}

/// A heading, then a line of dashes as long as the heading.
void printUnderlined(raw_ostream &OS, StringRef Title) {
  OS << Title << "\n" << std::string(Title.size(), '-') << "\n";
}

// Null when the loop has no location or the run has no message at its position.
const std::string *findMessage(const CompilerRunResult &Run,
                               const LoopSummaryRecord &Loop) {
  std::optional<FilePosition> Position = getLookupPosition(Loop);
  return Position ? Run.maps.messages.lookup(*Position) : nullptr;
}

// Prints the messages run by run, each under its own heading, and then the loops with checks from
// Talvo. Each rise of the indentation level is undone before the next heading.
void printVectorizationMessages(raw_ostream &Output,
                                ArrayRef<CompilerEfficiencyRecord> Records,
                                bool Testable) {
  raw_indented_ostream OS(Output, 2);
  bool FirstRun = true;
  for (const CompilerRunResult *Run : collectCompilerRunLabels(Records)) {
    if (!FirstRun)
      OS << "\n";
    FirstRun = false;
    printUnderlined(OS, formatv("{0} ({1}) messages:",
                                Run->label ? *Run->label
                                           : Run->compiler->displayName,
                                Run->compiler->name)
                            .str());
    ++OS.level;
    bool Wrote = false;
    // Walks the loops of all records for each run; those whose position the run has no message for
    // are skipped.
    for (const CompilerEfficiencyRecord &Record : Records)
      for (const LoopSummaryRecord &Loop : Record.loops)
        if (const std::string *Message = findMessage(*Run, Loop)) {
          OS << *Message;
          // An empty message does not count as output, so it causes no blank line before the
          // invocation.
          Wrote |= !Message->empty();
        }
    if (!Run->commandLine.empty()) {
      if (Wrote)
        OS << "\n";
      OS << "Use the following invocation to see the full compiler output:\n"
         << Run->commandLine << "\n";
    }
    --OS.level;
  }
  // Testable mode uses a fixed text instead of the version, so the output does not change from
  // version to version. The line of dashes follows the length of whichever title is chosen.
  std::string Title =
      (Testable ? std::string("Talvo YYYY.X.Z")
                : std::string("Talvo ") + TALVO_VERSION_TEXT) +
      " messages:";
  OS << "\n";
  printUnderlined(OS, Title);
  ++OS.level;
  for (const CompilerEfficiencyRecord &Record : Records)
    for (const LoopSummaryRecord &Loop : Record.loops)
      for (const auto &[Id, Count] : Loop.summary.checks) {
        // Lets through only the identifiers 82 to 85, both included; 81 and 86 are skipped.
        if (Id < 82 || Id > 85)
          continue;
        std::optional<FilePosition> Position = getLookupPosition(Loop);
        if (Position)
          Position->print(OS);
        else
          OS << "<invalid>";
        OS << ": " << getCheckTextId(Id) << ": " << getCheckTitle(Id) << "\n";
      }
  --OS.level;
}

// Prints a table per record, then the summary, the legend and the compilers' messages. The legend
// depends on the Legends flag and the messages on their own option; the summary is left out when
// there are no records.
void printCompilerEfficiencyText(OutputStreams &Streams, Tool &TheTool,
                                 ArrayRef<CompilerEfficiencyRecord> Records) {
  raw_ostream &OS = Streams.output;
  bool AllowEllipsis = !(Streams.flags & NoEllipsis);
  std::optional<CompilerEfficiencySummary> Summary =
      summarizeCompilerEfficiency(Records);

  OS << "\n";
  printHeading(OS, "COMPILER EFFICIENCY REPORT");
  OS << "\n";
  for (const CompilerEfficiencyRecord &Record : Records) {
    OS << "\nCompiler: " << Record.current.compiler->displayName << "\n";
    OS << "Optimization flags detected in the build: "
       << join(Record.currentFlags, " ") << "\n";
    OS << "Maximum optimization flags suggested by Talvo: "
       << join(Record.suggestedFlags, " ") << "\n\n";
    CompilerEfficiencyContentProvider Provider(Record, TheTool,
                                               isTestable(Streams));
    SingleElementTreeIndentationFormat Format;
    Format.allowEllipsis = AllowEllipsis;
    // The entries come from the same loops, in the same record, as the provider's rows, so that
    // the tree and the table describe the same lines.
    buildLoopTreeEntries(Format.entries, Record.loops);
    // The table's own legend and suggestions are turned off, since this function prints one legend
    // for all tables further down.
    printTextTable(OS, Provider, Format, NoLegend | NoSuggestions);
  }
  OS << "\n";
  if (Summary) {
    printHeading(OS, "SUMMARY");
    OS << "\n\n";
    CompilerEfficiencySummaryPerCompilerContentProvider Provider(*Summary);
    TabularFormat Format;
    Format.allowEllipsis = AllowEllipsis;
    printTextTable(OS, Provider, Format, NoLegend | NoSuggestions);
    OS << "Total number of loops: " << Summary->loopCount << "\n";
    const VectorizationCounts &Current = Summary->currentCounts;
    const VectorizationCounts &Suggested = Summary->suggestedCounts;
    // Only a gain is reported. The condition also keeps the difference below from wrapping around,
    // and it means that at least one loop was counted, so the total is not zero.
    if (Suggested.vectorized > Current.vectorized) {
      // The gain is told as a count of loops and as the difference of the
      // two shares, which is in percentage points, not a percentage.
      double Total = static_cast<double>(Current.total());
      // With 10 loops, of which 4 are vectorized now and 7 with the suggested flags, this is 100 *
      // (0.7 - 0.4) = 30. The text then tells of 3 more loops, +30.00 percentage points, from 4/10
      // up to 7/10. One total serves both shares because both runs are counted over the same
      // loops.
      double Points =
          100 * (Suggested.vectorized / Total - Current.vectorized / Total);
      uint64_t More = Suggested.vectorized - Current.vectorized;
      OS << formatv("\nThe Talvo compiler efficiency analysis revealed {0} "
                    "more {1} optimized by the compilers (+{2:f2} percentage "
                    "points), switching from the current optimization flags "
                    "to the ones suggested by Talvo (from {3}/{4} up to "
                    "{5}/{6} optimized loops)\n",
                    More, zq::PluralizeAdapter("loop", More), Points,
                    Current.vectorized, Current.total(), Suggested.vectorized,
                    Current.total());
    }
  }
  if (Streams.flags & Legends) {
    OS << "\n";
    printHeading(OS, "LEGEND");
    OS << "\n\n";
    OS << "  Current: Compiler optimization report with the optimization "
          "level used on the build\n"
          "  Suggested: Compiler optimization report with the optimization "
          "level suggested by Talvo\n"
          "  Talvo optimizations: list of Talvo checkers reported for each "
          "loop\n"
       << getVectorizationStatusLegend() << "\n";
  }
  if (CompilersSupportOptions(TheTool.arguments).showMessages()) {
    OS << "\n";
    printHeading(OS, "VECTORIZATION MESSAGES");
    OS << "\n\n";
    printVectorizationMessages(OS, Records, isTestable(Streams));
  }
}

} // namespace

// Returns nothing for an empty list, as there is no first record to take the compilers from.
std::optional<CompilerEfficiencySummary>
summarizeCompilerEfficiency(ArrayRef<CompilerEfficiencyRecord> Records) {
  if (Records.empty())
    return std::nullopt;
  // The compilers come from the first record alone; the other records add only their statuses and
  // messages.
  CompilerEfficiencySummary Summary(*Records.front().current.compiler,
                                    *Records.front().suggested.compiler);
  Summary.current.label = "Current optimization level";
  // getRunTitle prefers short labels, so the columns of the summary table read "Current" and
  // "Suggested" and not the names of the compilers.
  Summary.current.shortLabel = "Current";
  Summary.suggested.label = "Suggested optimization level";
  Summary.suggested.shortLabel = "Suggested";
  for (const CompilerEfficiencyRecord &Record : Records) {
    mergeRunInto(Summary.current, Record.current);
    mergeRunInto(Summary.suggested, Record.suggested);
  }
  // A second pass, because the merged maps must be complete first: a status that comes from a
  // later record also applies to a loop at the same position in an earlier one.
  for (const CompilerEfficiencyRecord &Record : Records)
    for (const LoopSummaryRecord &Loop : Record.loops) {
      countLoop(Summary.currentCounts, Summary.current, Loop);
      countLoop(Summary.suggestedCounts, Summary.suggested, Loop);
      ++Summary.loopCount;
    }
  return Summary;
}

// Explains the words that the tables print: "auto", "no" with its reasons, and "n/a". The text
// does not end in a newline; the caller adds it.
StringRef getVectorizationStatusLegend() {
  return "    auto: loop automatically vectorized by the compiler\n"
         "    no: loop not vectorized by the compiler. Could happen for "
         "different reasons:\n"
         "      no (cost): the compiler's cost model recommends so\n"
         "      no (ctrl): complex control flow inhibits vectorization\n"
         "      no (dep) : there is (or seems to be) a dependency inhibiting "
         "vectorization\n"
         "      no (prec): potential precision loss if vectorized\n"
         "      no (vgen): SIMD instruction generator not supported by the "
         "compiler\n"
         "      no (outr): unsupported outer loop\n"
         "      no (unrl): the loop was fully unrolled by the compiler\n"
         "      no (call): the loop was replaced by a library call\n"
         "      no (othr): any other reason\n"
         "    n/a: no information was provided by the compiler for this loop";
}

// Gives two pointers per record, the current run before the suggested one, so 3 records give 6.
// They point into Records and are valid only as long as its elements are.
std::vector<const CompilerRunResult *>
collectCompilerRunLabels(ArrayRef<CompilerEfficiencyRecord> Records) {
  std::vector<const CompilerRunResult *> Runs;
  for (const CompilerEfficiencyRecord &Record : Records) {
    Runs.push_back(&Record.current);
    Runs.push_back(&Record.suggested);
  }
  return Runs;
}

// Looks at the statuses only, so runs that have nothing but messages still count as empty. An
// empty list of records gives true as well.
bool isVectorizationReportEmpty(ArrayRef<CompilerEfficiencyRecord> Records) {
  return llvm::all_of(Records, [](const CompilerEfficiencyRecord &Record) {
    return Record.current.maps.statuses.empty() &&
           Record.suggested.maps.statuses.empty();
  });
}

void writeCompilerEfficiencyJson(OutputStreams &Streams, Tool &TheTool,
                                 ArrayRef<CompilerEfficiencyRecord> Records,
                                 llvm::json::OStream &JSON) {
  std::optional<CompilerEfficiencySummary> Summary =
      summarizeCompilerEfficiency(Records);
  // Refers to the value inside Summary, so Summary has to stay in place until the JSON is written.
  // Both remain empty when there are no records.
  std::optional<CompilerEfficiencySummaryPerCompilerContentProvider> Table;
  if (Summary)
    Table.emplace(*Summary);
  // The function passed here runs before attributeObject returns, so it may capture the local
  // variables by reference.
  JSON.attributeObject("Compiler Efficiency", [&] {
    writeCompilerEfficiencyJsonBody(JSON, Streams, TheTool, Records,
                                    Table ? &*Table : nullptr);
  });
}

void printCompilerEfficiencyReport(OutputStreams &Streams, Tool &TheTool,
                                   ArrayRef<CompilerEfficiencyRecord> Records) {
  switch (Streams.format) {
  case OutputFormat::Json: {
    JsonReportWriter Writer;
    openJsonReport(Writer, TheTool.executionInfo, Streams, 1);
    writeCompilerEfficiencyJson(Streams, TheTool, Records, *Writer.json);
    closeJsonReport(Writer);
    return;
  }
  case OutputFormat::Text:
    printCompilerEfficiencyText(Streams, TheTool, Records);
    return;
  // The remaining formats have no form of this report and write nothing.
  default:
    return;
  }
}

} // namespace talvo
