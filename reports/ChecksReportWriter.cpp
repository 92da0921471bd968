/*
 * Turns a checks report into text, JSON or SARIF. writeChecksText picks the format from Streams,
 * hands HTML on to its own writer and produces nothing for CSV. The text, JSON and SARIF paths
 * each put the records in report order first and then work on pointers to them, so the report must
 * stay alive and unchanged during the call. Verbose text goes entry by entry straight to the
 * stream; short text goes through printSummaryLines, where several threads format chunks and the
 * calling thread alone writes them, in order. The JSON functions write into an object or array
 * that their caller has opened.
 */
#include "reports/ChecksReportWriter.h"
#include "support/TerminalText.h"

#include "checks/CheckCatalogue.h"
#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "reports/CheckPrinter.h"
#include "reports/MissingModules.h"
#include "reports/Suggestions.h"
#include "reports/TableRenderer.h"
#include "reports/html/HtmlReportWriter.h"
#include "support/ArgumentFlag.h"
#include "support/ChunkedStream.h"
#include "support/DisplayNames.h"
#include "support/OptionalPosition.h"
#include "support/OutputStreams.h"
#include "support/PathCompare.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

#include <atomic>
#include <system_error>
#include <thread>

using namespace llvm;

namespace talvo {

namespace {

constexpr StringRef NoActionableItems = "No actionable items were found\n";

// An empty section keeps its heading and says so in one sentence, so the reader can tell that the
// section was considered.
void printSection(raw_colored_ostream &OS, StringRef Heading,
                  ArrayRef<const CheckRecord *> Records, uint32_t Flags) {
  OS << '\n';
  printHeading(OS, Heading);
  OS << "\n\n";
  if (Records.empty())
    OS << NoActionableItems;
  else
    printCheckEntries(OS, Records, Flags);
}

// The option filter given to printCommandLine. It rejects CheckId because the suggestion supplies
// its own through Extras; the context pointer is unused.
bool isNotCheckId(void *, OptionID ID) {
  return !optionMatches(ID, OptionID::CheckId);
}

/// Suggests narrowing the report to the first check, quality checks and
/// higher priorities first.
void printCheckFocusSuggestion(raw_ostream &OS,
                               ArrayRef<std::pair<ZQCheckID, size_t>> Groups,
                               Tool &TheTool, bool &HeaderPrinted) {
  ParsedArguments &Arguments = TheTool.arguments;
  bool Verbose = Arguments.isChecksReportVerbose();
  // A verbose run that already selects checks has followed this advice, so nothing is printed and
  // HeaderPrinted stays as it was.
  if (Verbose && VisitationOptions(Arguments).hasCheckIdSelection())
    return;
  SmallVector<ZQCheckID, 16> Ids;
  for (const auto &Group : Groups)
    Ids.push_back(Group.first);
  // Quality decides first and priority only breaks ties: a quality check of priority 1 comes
  // before another check of priority 9. The sort is stable, so equal checks keep the order of
  // Groups.
  llvm::stable_sort(Ids, [](ZQCheckID A, ZQCheckID B) {
    bool QualityA = isQualityCheck(A), QualityB = isQualityCheck(B);
    if (QualityA != QualityB)
      return QualityA;
    return getCheckPriority(A) > getCheckPriority(B);
  });
  SmallVector<ExtraOption, 2> Extras;
  // Needs at least one group, since front() of an empty vector is undefined. printChecksReportText
  // calls this only when there are records.
  Extras.push_back({OptionID::CheckId, getCheckTextId(Ids.front()).str()});
  // Verbose is added only when the run lacks it; the sentence printed below names the same options
  // as the command line that follows.
  if (!Verbose)
    Extras.push_back({OptionID::Verbose, std::nullopt});
  printSuggestionsHeader(OS, HeaderPrinted);
  OS.indent(2);
  if (Verbose)
    OS << formatv("Use {0} to focus on specific subsets of checkers, e.g.:\n",
                  getOptionSpelling(OptionID::CheckId));
  else
    OS << formatv(
        "Use {0} and {1} to focus on specific subsets of checkers, e.g.:\n",
        getOptionSpelling(OptionID::Verbose),
        getOptionSpelling(OptionID::CheckId));
  OS.indent(8);
  Arguments.printCommandLine(OS, Arguments.getSubcommand(), Extras,
                             std::nullopt, isNotCheckId, nullptr,
                             /*Style=*/1);
  OS << "\n\n";
}

} // namespace

namespace {

/// Fewer records than this per thread are formatted on the calling thread.
constexpr size_t SummaryLinesPerThread = 4096;
// Counts the calling thread, so at most seven helpers are started.
constexpr unsigned MaxSummaryThreads = 8;
/// The lines a thread formats at a time.
constexpr size_t SummaryLinesPerChunk = 1024;

/// The summary lines of Records as printCheckEntry writes them at level 0,
/// with colours when Colors is set.
std::string formatSummaryLines(ArrayRef<const CheckRecord *> Records,
                               bool Colors, bool Sast, bool Escape) {
  // A summary line is about 120 bytes: the path, the title, the line and
  // column, the check and its level.
  std::string Text;
  // Rounds the usual line length up to 128 bytes, so that the string seldom has to grow and copy
  // its contents while lines are added.
  Text.reserve(Records.size() * 128);
  {
    raw_string_ostream Buffer(Text);
    raw_indented_ostream Lines(Buffer, 0);
    Lines.SetBufferSize(1 << 16);
    // The target here is a string and not a terminal, so the colour setting has to be carried over
    // from the stream that receives the text in the end.
    Lines.enable_colors(Colors);
    // Each call has its own cache, so threads formatting different chunks share no cache and need
    // no lock.
    SourceLineCache Cache;
    for (const CheckRecord *Record : Records)
      printCheckEntry(*Record, Lines, Cache, /*Verbose=*/false, Sast, Escape);
    // Moves what is still in the 64 KiB buffer into Text. The inner scope then ends both streams
    // before Text is returned.
    Lines.flush();
  }
  return Text;
}

/// The summary lines of Records written to OS in their order. A run reports
/// tens of thousands of them, each from records, positions and paths spread
/// over the memory: a few threads format chunks of them, so that their
/// reads overlap. This thread takes chunks too, all of them when no helper
/// gets a processor, and writes each chunk to OS once those before it are
/// written, so that few chunks are held at a time.
void printSummaryLines(raw_colored_ostream &OS,
                       ArrayRef<const CheckRecord *> Records, bool Sast,
                       bool Escape) {
  // Rounds up, so a partial chunk at the end counts: 10000 records give (10000 + 1023) / 1024 = 10
  // chunks, nine full ones and one of 784.
  size_t Chunks = (Records.size() + SummaryLinesPerChunk - 1) / SummaryLinesPerChunk;
  if (Chunks == 0)
    return;
  // The smallest of three limits, each at least 1. hardware_concurrency may return 0 when the
  // number is unknown, hence the inner max. 10000 records allow 10000 / 4096 = 2 threads, which is
  // one helper; below 8192 records no helper is started.
  size_t Threads = std::min<size_t>(
      {MaxSummaryThreads, std::max(1u, std::thread::hardware_concurrency()),
       std::max<size_t>(1, Records.size() / SummaryLinesPerThread)});
  std::vector<std::string> Texts(Chunks);
  // One flag per chunk, all false at the start because make_unique value-initialises the array.
  auto Done = std::make_unique<std::atomic<bool>[]>(Chunks);
  bool Colors = OS.colors_enabled();
  auto Format = [&](size_t K) {
    size_t Begin = K * SummaryLinesPerChunk;
    Texts[K] = formatSummaryLines(
        Records.slice(Begin, std::min(SummaryLinesPerChunk, Records.size() - Begin)), Colors,
        Sast, Escape);
    // Must come after the text is stored. The release pairs with the acquire in WriteDone, so a
    // thread that sees the flag set also sees the whole text.
    Done[K].store(true, std::memory_order_release);
  };
  // This thread formats the first chunk, whatever the helpers do.
  std::atomic<size_t> Next{1};
  // The atomic increment gives each index to exactly one thread, so no two threads write the same
  // element of Texts. A thread stops once it draws an index past the last chunk.
  auto FormatRest = [&] {
    for (size_t K; (K = Next++) < Chunks;)
      Format(K);
  };
  std::vector<std::thread> Helpers;
  for (size_t T = 1; T < Threads; ++T) {
    try {
      Helpers.emplace_back(FormatRest);
    } catch (const std::system_error &) {
      // A thread that can't be started is no error: chunks are claimed and not assigned, so the
      // threads that exist take over the work.
      break;
    }
  }
  // Runs after the helpers have started, so they work meanwhile. Its size is needed for the
  // estimate below, before WriteDone releases the text.
  Format(0);
  // Where the text is held back, room for all of it at once, guessed from
  // the first chunk with an eighth to spare.
  OS.reserveExtraSpace(Texts[0].size() * Chunks + Texts[0].size() * Chunks / 8);
  size_t Written = 0;
  // Writes the finished chunks from Written on and stops at the first unfinished one, even if
  // later ones are ready; this keeps the order of the records. Only the calling thread runs it, so
  // OS and Written need no lock.
  auto WriteDone = [&] {
    for (; Written < Chunks && Done[Written].load(std::memory_order_acquire); ++Written) {
      OS << Texts[Written];
      // Swapping with an empty string gives the memory back at once, whereas clear() would usually
      // keep the capacity.
      std::string().swap(Texts[Written]);
    }
  };
  for (size_t K; (K = Next++) < Chunks;) {
    WriteDone();
    Format(K);
  }
  // Writes what is ready before the wait for the helpers.
  WriteDone();
  for (std::thread &Helper : Helpers)
    Helper.join();
  // After the joins every chunk is finished, so this call writes all that is left.
  WriteDone();
}

} // namespace

void printCheckEntries(raw_colored_ostream &OS,
                       ArrayRef<const CheckRecord *> Records, uint32_t Flags) {
  // Decided from the real destination, since the strings that the summary lines are formatted into
  // are not terminals.
  bool Escape = isTerminalOutput(OS);
  if (!(Flags & ArgumentFlag::Verbose)) {
    printSummaryLines(OS, Records, Flags & Sast, Escape);
    return;
  }
  // Verbose entries change the level between their lines, which must reach
  // OS as they are written.
  SourceLineCache Cache;
  for (size_t I = 0; I < Records.size(); ++I) {
    // A blank line separates entries; none follows the last.
    if (I != 0)
      OS << '\n';
    printCheckEntry(*Records[I], OS, Cache, /*Verbose=*/true, Flags & Sast,
                    Escape);
  }
}

void printChecksReportText(raw_colored_ostream &OS, const ChecksReport &Report,
                           const TalvoExecutionStats &Stats, Tool &TheTool) {
  uint32_t Flags = TheTool.arguments.getFlags();
  OrderedCheckRecords Sorted = orderCheckRecordGroups(Report.checks);
  if (Stats.invocationsWithMissingModules != 0) {
    printMissingModules(OS, Stats.moduleProblems);
    printCoverageSuggestions(OS, collectDependencyFailureExamples(Stats), TheTool);
  }
  // Whole groups go to a section: the records are not read again.
  std::vector<const CheckRecord *> Quality, Optimization;
  ArrayRef<const CheckRecord *> Rest = Sorted.records;
  // Relies on the records lying group after group in the order of Sorted.groups. With counts 2 and
  // 3, the first group takes records 0 and 1 and the second takes 2 to 4. Order within a section
  // is thus the report order.
  for (const auto &[Id, Count] : Sorted.groups) {
    ArrayRef<const CheckRecord *> Group = Rest.take_front(Count);
    Rest = Rest.drop_front(Count);
    std::vector<const CheckRecord *> &Section =
        isQualityCheck(Id) ? Quality : Optimization;
    Section.insert(Section.end(), Group.begin(), Group.end());
  }
  printSection(OS, "QUALITY CHECKS REPORT", Quality, Flags);
  printSection(OS, "OPTIMIZATION CHECKS REPORT", Optimization, Flags);

  uint32_t FailedFiles = Stats.countFailedFiles();
  // Without records, missing modules or failed files there is nothing to advise on, and without
  // the Legends flag advice is not wanted; either way the report ends with a blank line.
  if ((Sorted.records.empty() && Stats.invocationsWithMissingModules == 0 &&
       FailedFiles == 0) ||
      !(Flags & Legends)) {
    OS << '\n';
    return;
  }
  OS << '\n';
  // Passed by reference from one suggestion printer to the next, so that they share one header.
  bool HeaderPrinted = false;
  printIncrementalAnalysisHint(OS, Stats, TheTool, HeaderPrinted);
  // Files that failed take precedence: the advice on narrowing the report appears only when every
  // file was analyzed.
  if (FailedFiles != 0) {
    printSuggestionsHeader(OS, HeaderPrinted);
    printUnanalyzedFiles(OS, FailedFiles, TheTool,
                         Stats.invocationsWithMissingModules);
  } else if (!Sorted.records.empty()) {
    printCheckFocusSuggestion(OS, Sorted.groups, TheTool, HeaderPrinted);
  }
}

// Writes one object with its keys in the order of the calls, as json::OStream emits them at once.
// An absent suggestion or related code becomes null, while "Auto-fix" is an array even when it is
// empty.
void writeCheckJson(const CheckRecord &Record, json::OStream &JSON,
                    SourceLineCache &Cache) {
  JSON.object([&] {
    JSON.attribute("Check", getCheckTextId(Record.checkId));
    JSON.attribute("Level", getCheckLevelName(getCheckLevel(Record.checkId)));
    // The record must have at least one position; the first one stands for the check.
    JSON.attribute("Location",
                   toJsonText(formatOptionalPosition(Record.positions.front())));
    JSON.attribute("Title", toJsonText(Record.title));
    if (Record.relatedCodes.empty()) {
      JSON.attribute("RelatedCodeList", nullptr);
    } else {
      JSON.attributeArray("RelatedCodeList", [&] {
        for (const RelatedCode &Code : Record.relatedCodes)
          JSON.object([&] {
            JSON.attribute("Subtitle", toJsonText(Code.subtitle));
            JSON.attributeArray("Code", [&] {
              for (const std::string &Line : makeSourceSnippet(Code.lines, Cache))
                JSON.value(toJsonText(Line));
            });
          });
      });
    }
    if (Record.suggestion)
      JSON.attribute("Suggestion", toJsonText(*Record.suggestion));
    else
      JSON.attribute("Suggestion", nullptr);
    JSON.attributeArray("Auto-fix", [&] {
      for (const std::string &Line : Record.autoFixLines)
        JSON.value(toJsonText(Line));
    });
    JSON.attribute("Documentation", makeDocumentationText(Record, false));
  });
}

void writeCheckJsonArray(ArrayRef<CheckRecord> Records, json::OStream &JSON,
                         SourceLineCache &Cache) {
  for (const CheckRecord &Record : Records)
    writeCheckJson(Record, JSON, Cache);
}

void writeCheckJsonArray(ArrayRef<const CheckRecord *> Records, json::OStream &JSON,
                         SourceLineCache &Cache) {
  for (const CheckRecord *Record : Records)
    writeCheckJson(*Record, JSON, Cache);
}

void writeChecksJson(const ChecksReport &Report, JsonReportWriter &Writer) {
  SourceLineCache Cache;
  std::vector<const CheckRecord *> Sorted = orderCheckRecords(Report.checks);
  Writer.json->attributeArray(
      "Checks", [&] { writeCheckJsonArray(Sorted, *Writer.json, Cache); });
}

// Adds one message per language with failures, using "file" for a count of 1 and "files"
// otherwise. The run is successful only if there are no such messages and no error was reported
// elsewhere.
SarifExecutionOutcome makeSarifOutcome(const TalvoExecutionStats &Stats,
                                       bool ErrorsReported) {
  SarifExecutionOutcome Outcome;
  for (const auto &[Language, Counts] : Stats.filesByLanguage)
    if (Counts.failed != 0)
      Outcome.errors.push_back(
          formatv("{0} {1} {2} could not be analyzed", Counts.failed,
                  getSourceLanguageName(Language),
                  Counts.failed == 1 ? "file" : "files")
              .str());
  Outcome.successful = !ErrorsReported && Outcome.errors.empty();
  return Outcome;
}

SarifProject makeSarifProject(const Tool &TheTool, ArrayRef<std::string> Sources) {
  SarifProject Project;
  if (const std::optional<std::string> &Database =
          TheTool.executionInfo.CompilationDatabasePath;
      Database && !Database->empty())
    Project.databaseDirectory = makeAbsolutePath(
        sys::path::parent_path(makeAbsolutePath(*Database)));
  Project.sources.assign(Sources.begin(), Sources.end());
  Project.securitySeverity =
      (TheTool.arguments.getFlags() & ArgumentFlag::Sast) != 0;
  return Project;
}

void writeChecksSarif(raw_ostream &OS, const ChecksReport &Report,
                      const TimeSpan &Span, const Tool &TheTool,
                      const SarifExecutionOutcome &Outcome,
                      ArrayRef<std::string> Sources) {
  // Keeps each identifier once, in the order of first appearance in Report.checks and not in the
  // sorted order: checks A, B, A give the rules A, B.
  SetVector<ZQCheckID, SmallVector<ZQCheckID, 16>> RuleIds;
  for (const CheckRecord &Record : Report.checks)
    RuleIds.insert(Record.checkId);
  std::vector<const CheckRecord *> Sorted = orderCheckRecords(Report.checks);
  writeSarifLog(OS, TheTool.buildCommandLineText(), Span,
                RuleIds.getArrayRef(), Sorted, Outcome,
                makeSarifProject(TheTool, Sources));
}

// Returns true for the formats handled here, also for CSV, which writes nothing; only the HTML
// writer supplies a result of its own.
bool writeChecksText(OutputStreams &Streams,
                     const ProjectStatisticsMap &Statistics,
                     const ChecksReport &Report,
                     const TalvoExecutionStats &Stats,
                     const TimeSpan &AnalysisTime, Tool &TheTool) {
  switch (Streams.format) {
  case OutputFormat::Text:
    printChecksReportText(Streams.output, Report, Stats, TheTool);
    break;
  case OutputFormat::Json: {
    // The document goes out in chunks rather than a few bytes at a time
    // through the unbuffered console stream.
    raw_chunked_ostream Chunked(Streams.output);
    JsonReportWriter Writer;
    openJsonReportOnStream(Writer, TheTool.executionInfo, Chunked,
                           Streams.flags & ArgumentFlag::Testable, 1);
    writeChecksJson(Report, Writer);
    closeJsonReport(Writer);
    break;
  }
  case OutputFormat::Sarif: {
    std::vector<std::string> Sources;
    for (const auto &Entry : Statistics)
      Sources.push_back(Entry.first.str().str());
    writeChecksSarif(Streams.output, Report, AnalysisTime, TheTool,
                     makeSarifOutcome(Stats, Streams.errorReported), Sources);
    break;
  }
  case OutputFormat::Html:
    return writeHtmlReportIfRequested(Streams, Statistics, Report, Stats,
                                      TheTool);
  case OutputFormat::Csv:
    break;
  }
  return true;
}

} // namespace talvo
