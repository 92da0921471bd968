/*
 * Prints the results of a rewrite visit file by file and passes each file on to the
 * RewrittenFileSink. For each file the reports are collected and printed first; then the library's
 * rewrite set decides whether the sink writes the file or is told that it is unchanged, after a
 * line saying that nothing was applied. The three printers share this path and differ in their
 * report types: directives, loop interchange, or all families at once. Only the directive printer
 * checks the requested positions first and ends with the software requirements.
 */
#include "autofix/RewriteResultPrinter.h"

#include "autofix/RewriteResultMessages.h"
#include "autofix/RewrittenFileSink.h"
#include "cli/ArgumentOptions.h"
#include "support/DisplayNames.h"
#include "support/OutputStreams.h"
#include "support/VariantPredicates.h"

#include "BuildSettings.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"

#include <tuple>
#include <utility>

namespace talvo {

namespace {

constexpr llvm::StringLiteral OffloadingDocumentation =
    TALVO_CHECKS_CATALOGUE_URL "/Glossary/Offloading-data-transfers";


// The texts of the families of rewrite-all, in the order of
// RewriteReportSet.
const ReportVocabulary FamilyVocabulary[] = {
    {"procedure", "insert implicit none", "[INFO] Inserted implicit none:",
     "[INFO] Failed to insert implicit none:", "procedures", "implicit none"},
    {"procedure", "insert argument intent", "", "", "procedures",
     "argument intent insertion"},
    {"procedure", "adjust use expressions", "[INFO] Adjusted use expressions:",
     "[INFO] Failed to adjust use expressions:", "procedures",
     "adjust use expressions"},
    {"variable", "adjust variable initialization",
     "[INFO] Adjust variable initialization:",
     "[INFO] Failed to adjust variable initialization:", "variables",
     "adjust variable initialization"},
    {"loop", "loop interchange", "[INFO] Loops interchanged:",
     "[INFO] Failed to interchange loops:", "loops", "loop interchange"}};

// Row 4 has to stay the loop interchange row, in step with the place of LoopInterchangeReport in
// RewriteReportSet.
const ReportVocabulary &InterchangeVocabulary = FamilyVocabulary[4];

/// Calls Body once per visited file, under the name the visit first met
/// it by.
template <typename Fn> void forEachFileOnce(const VisitedFiles &Files, Fn Body) {
  // VisitedFiles tells paths apart by spelling, so "a.c" and "./a.c" can both be in it. Comparing
  // absolute paths handles such a file once, while Body still receives the spelling of the visit.
  std::set<std::string> Handled;
  for (const llvm::SmallString<128> &File : Files)
    if (Handled.insert(makeAbsolutePath(File)).second)
      Body(File);
}

template <typename Report>
void printReports(llvm::raw_ostream &OS, const std::vector<Report> &Reports,
                  const ReportVocabulary &Words, bool Detailed) {
  for (const Report &R : Reports) {
    printRewriteReport(OS, R, Words.elementNoun, Words.rewriteName,
                       Words.successLabel, Words.failureLabel, Detailed);
    OS << "\n";
  }
}

// The fold appends each vector of From to the vector with the same index in To, so families stay
// apart and arrival order within a family is kept.
template <size_t... I>
void appendReportSet(RewriteReportSet &To, const RewriteReportSet &From,
                     std::index_sequence<I...>) {
  (std::get<I>(To).insert(std::get<I>(To).end(), std::get<I>(From).begin(),
                          std::get<I>(From).end()),
   ...);
}

template <size_t... I>
bool isReportSetEmpty(const RewriteReportSet &Set, std::index_sequence<I...>) {
  return (std::get<I>(Set).empty() && ...);
}

template <size_t... I>
void printReportSet(llvm::raw_ostream &OS, const RewriteReportSet &Set,
                    bool Detailed, std::index_sequence<I...>) {
  (printReports(OS, std::get<I>(Set), FamilyVocabulary[I], Detailed), ...);
}

// Passed as an argument so that the helpers above can deduce I. It grows with RewriteReportSet; a
// family added there needs its own row in FamilyVocabulary, or printReportSet reads past the end
// of the array.
constexpr auto Families = std::make_index_sequence<std::tuple_size_v<RewriteReportSet>>();

/// The reports of File, family by family, each in position order.
RewriteReportSet collectFileReportSets(const AllRewriteResults &Results,
                                       llvm::StringRef File) {
  RewriteReportSet Out;
  auto It = Results.reportSets.find(makeAbsolutePath(File));
  if (It == Results.reportSets.end())
    return Out;
  for (const auto &Line : It->second)
    for (const auto &Column : Line.second)
      appendReportSet(Out, Column.second, Families);
  return Out;
}

/// Whether the positions the command line names in File still name an
/// element the rewrite looked at: a command offered for an earlier form of
/// the file (one that another AutoFix has since changed) names lines that
/// hold something else. Says so as an error when none does.
template <typename Report>
bool positionsStillHold(ParsedArguments &Arguments, llvm::StringRef File,
                        const std::vector<Report> &Reports, OutputStreams &Streams) {
  std::string Absolute = makeAbsolutePath(File);
  for (const TalvoFilter &Filter : VisitationOptions(Arguments).getInputFilters()) {
    if (makeAbsolutePath(Filter.getFile()) != Absolute)
      continue;
    bool Named = false, Held = false;
    for (const FilterItem &Item : Filter.getItems()) {
      if (!isLineFilterItem(Item))
        continue;
      Named = true;
      for (const Report &R : Reports) {
        // An item without a column matches a report anywhere on its line; with a column, both
        // numbers must agree.
        std::optional<FilePosition> Where = R.getLocation();
        Held = Held || (Where && Where->getLine() == Item.position->line &&
                        (!Item.position->column ||
                         Where->getColumn() == *Item.position->column));
      }
    }
    // A filter with no line items names no position that could be out of date, so it passes.
    if (!Named || Held)
      continue;
    Streams.errorReported = true;
    beginErrorLine(Streams.error, Streams.programName)
        << llvm::formatv("'{0}' does not name a loop that the requested AutoFix applies to; "
                         "the file may have changed since the command was offered: run "
                         "'checks' again for the current positions\n",
                         Filter);
    // The first filter that fails ends the check, so at most one such error is printed per call.
    return false;
  }
  return true;
}

void printDirectiveReport(llvm::raw_ostream &OS, const ParallelizationReport &R,
                          bool Detailed) {
  printRewriteReport(OS, R, R.isLoop ? "loop" : "region",
                     getAutoFixParadigmName(R.paradigm), "", "", Detailed);
  // Only this bit of the generator's incomplete actions leads to a suggestion. It is printed
  // whether or not details were requested, and a null description becomes an empty text.
  if (R.incompleteActions & ZQIncomplete_ArrayRanges) {
    const char *Text =
        libzq_CodeGenerator_getIncompleteActionDescription(ZQIncomplete_ArrayRanges);
    OS << "  Fine-tuning suggestions for better performance [using "
          "offloading]:\n"
       << "      [TODO] " << (Text ? Text : "") << "\n"
       << "          Documentation: " << OffloadingDocumentation << "\n";
  }
  OS << "\n";
}

} // namespace

// Variants are reduced to paradigm names, so different kinds can give the same text. Each text is
// kept once, in order of first appearance; a combined variant forms one item, its two names joined
// by "and".
std::string getVariantNames(llvm::ArrayRef<CodeGenVariant> Variants) {
  llvm::SmallVector<std::string, 4> Names;
  for (const CodeGenVariant &V : Variants) {
    std::string Name =
        V.CombinedKind
            ? llvm::formatv("'{0}' and 'simd'",
                            getAutoFixParadigmName(
                                getAutoFixParadigm(*V.CombinedKind, V.Teams)))
                  .str()
            : llvm::formatv("'{0}'", getAutoFixParadigmName(
                                         getAutoFixParadigm(V.Kind, V.Teams)))
                  .str();
    if (llvm::find(Names, Name) == Names.end())
      Names.push_back(std::move(Name));
  }
  return llvm::join(Names, ",");
}

void printRewriteResults(const RewriteResults<ParallelizationReport> &Results,
                         const RewriteResults<ParallelizationReport> &WholeFile,
                         const RewriteRequest &Request,
                         ParsedArguments &Arguments, OutputStreams &Streams) {
  std::string VariantNames = getVariantNames(Request.Variants);
  RewrittenFileSink Sink(Arguments, Streams);
  std::set<std::string> Handled;
  bool AnySuccess = false;
  llvm::raw_ostream &OS = Streams.output;
  for (const llvm::SmallString<128> &File : Results.visitedFiles) {
    if (!Handled.insert(makeAbsolutePath(File)).second)
      continue;
    bool Detailed = RewritingOptions(Arguments).isDetailed();
    // These are copies, so the filtering below leaves the reports in Results untouched.
    std::vector<ParallelizationReport> Reports = collectFileReports(Results, File);
    // Has to run before the reports are filtered: one that is no opportunity still proves that an
    // analysed element exists at the named position. On failure the file is skipped entirely, and
    // the sink hears nothing about it. Requests for whole files or for everything need no such
    // check.
    if (!Request.WholeFile && !Request.Everything &&
        !positionsStillHold(Arguments, File, Reports, Streams))
      continue;
    llvm::erase_if(Reports, [](const ParallelizationReport &R) {
      return !R.isOpportunity;
    });
    if (!Reports.empty()) {
      OS << llvm::formatv("\nResults for file '{0}':\n", File);
      for (const ParallelizationReport &R : Reports)
        printDirectiveReport(OS, R, Detailed);
    }
    // Asked by the path as visited, whereas the reports were looked up by absolute path.
    if (libzq_Rewrites_size(Results.rewrites.get(), std::string(File).c_str()) != 0) {
      AnySuccess |= Sink.write(Results, File);
      continue;
    }
    // These come from the separate WholeFile results, so they can name loops outside the user's
    // selection. Depth 0 leaves out the inner loop of a combined pair, and only attempts that
    // produced code are offered.
    std::vector<FilePosition> Others;
    for (const ParallelizationReport &R : collectFileReports(WholeFile, File))
      if (R.opportunityDepth == 0 && R.codegenSuccess && R.location)
        Others.push_back(*R.location);
    // Reports now holds opportunities only, so a file whose reports were all filtered out counts
    // as not explained and gets the full message.
    printNoRewriteApplied(OS, Arguments.hasGodMode(), "loops", VariantNames,
                          File, Others, !Reports.empty());
    Sink.unchanged(File);
  }
  // The requirements describe code that was delivered, so they are left out unless the sink
  // reported success for at least one file.
  if (!AnySuccess)
    return;
  std::string Requirements =
      collectSoftwareRequirements(Results.minimumSoftwareVersions, Request.Variants);
  if (!Requirements.empty())
    OS << "\nMinimum software stack requirements: " << Requirements << "\n";
}

// Takes the same path as the directive printer, but leaves position checks aside and returns
// whether the sink succeeded for at least one file.
bool printRewriteResults(const RewriteResults<LoopInterchangeReport> &Results,
                         const RewriteResults<LoopInterchangeReport> &WholeFile,
                         ParsedArguments &Arguments, OutputStreams &Streams) {
  RewrittenFileSink Sink(Arguments, Streams);
  bool AnySuccess = false;
  llvm::raw_ostream &OS = Streams.output;
  forEachFileOnce(Results.visitedFiles, [&](llvm::StringRef File) {
    bool Detailed = RewritingOptions(Arguments).isDetailed();
    std::vector<LoopInterchangeReport> Reports = collectFileReports(Results, File);
    if (!Reports.empty()) {
      OS << llvm::formatv("\nResults for file '{0}':\n", File);
      printReports(OS, Reports, InterchangeVocabulary, Detailed);
    }
    if (libzq_Rewrites_size(Results.rewrites.get(), File.str().c_str()) != 0) {
      // The compound assignment does not short-circuit, so later files are still written after the
      // first success.
      AnySuccess |= Sink.write(Results, File);
      return;
    }
    std::vector<FilePosition> Others;
    for (const LoopInterchangeReport &R : collectFileReports(WholeFile, File))
      if (R.codegenSuccess && R.location)
        Others.push_back(*R.location);
    printNoRewriteApplied(OS, Arguments.hasGodMode(),
                          InterchangeVocabulary.pluralNoun,
                          InterchangeVocabulary.noRewriteName, File, Others,
                          !Reports.empty());
    Sink.unchanged(File);
  });
  return AnySuccess;
}

// The rewrite set is shared by all families, so a file is written once with the changes of every
// family. There is no second, whole-file visit to draw on, and hence no list of other
// opportunities for an unchanged file.
void printAllRewriteResults(const AllRewriteResults &Results,
                            ParsedArguments &Arguments, OutputStreams &Streams) {
  RewrittenFileSink Sink(Arguments, Streams);
  llvm::raw_ostream &OS = Streams.output;
  forEachFileOnce(Results.visitedFiles, [&](llvm::StringRef File) {
    bool Detailed = RewritingOptions(Arguments).isDetailed();
    RewriteReportSet Reports = collectFileReportSets(Results, File);
    if (!isReportSetEmpty(Reports, Families)) {
      OS << llvm::formatv("\nResults for file '{0}':\n", File);
      printReportSet(OS, Reports, Detailed, Families);
    }
    if (libzq_Rewrites_size(Results.rewrites.get(), File.str().c_str()) != 0) {
      Sink.write(Results, File);
      return;
    }
    // Reports that gave their reasons are not to be denied.
    if (isReportSetEmpty(Reports, Families))
      OS << llvm::formatv("\nNo auto opportunities were found for file {0}\n", File);
    else
      OS << llvm::formatv("\nNo rewrite was applied to file '{0}'.\n", File);
    Sink.unchanged(File);
  });
}

} // namespace talvo
