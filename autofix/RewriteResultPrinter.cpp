#include "autofix/RewriteResultPrinter.h"

#include "autofix/RewriteResultMessages.h"
#include "autofix/RewrittenSourceWriter.h"
#include "cli/ArgumentOptions.h"
#include "driver/OutputStreams.h"
#include "support/DisplayNames.h"
#include "support/VariantPredicates.h"

#include "BuildSettings.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"

namespace talvo {

namespace {

constexpr llvm::StringLiteral OffloadingDocumentation =
    TALVO_CHECKS_CATALOGUE_URL "/Glossary/Offloading-data-transfers";

/// Writes each rewritten file where the command line asks; a named output
/// takes one file only.
class RewrittenFileSink {
public:
  RewrittenFileSink(ParsedArguments &Arguments, OutputStreams &Streams)
      : output(RewritingOptions(Arguments).getOutputFile()),
        overwrite(Arguments.hasGodMode()), streams(Streams) {}

  template <typename Report>
  bool write(const RewriteResults<Report> &Results, llvm::StringRef File) {
    auto Fingerprint = Results.fingerprints.find(makeAbsolutePath(File));
    AnalysedContent Analysed = Fingerprint == Results.fingerprints.end()
                                   ? nullptr
                                   : &Fingerprint->second;
    if (!output)
      return applyRewritesInPlace(Results.rewrites.get(), File, Analysed,
                                  streams);
    if (*output != "-" && !firstFile.empty()) {
      streams.errorReported = true;
      beginErrorLine(streams.error, streams.programName)
          << "Error writing to output file " << *output
          << ": it already holds the rewritten file " << firstFile
          << "; the rewrite of " << File << " was not written\n";
      return false;
    }
    bool Written = applyRewritesToOutput(Results.rewrites.get(), File, *output,
                                         Analysed, overwrite, streams);
    if (Written && *output != "-")
      firstFile = File.str();
    return Written;
  }

private:
  std::optional<std::string> output;
  bool overwrite;
  OutputStreams &streams;
  std::string firstFile;
};

void printDirectiveReport(llvm::raw_ostream &OS, const ParallelizationReport &R,
                          bool Detailed) {
  printRewriteReport(OS, R, R.isLoop ? "loop" : "region",
                     getAutoFixParadigmName(R.paradigm), "", "", Detailed);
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
    std::vector<ParallelizationReport> Reports = collectFileReports(Results, File);
    llvm::erase_if(Reports, [](const ParallelizationReport &R) {
      return !R.isOpportunity;
    });
    if (!Reports.empty()) {
      OS << llvm::formatv("\nResults for file '{0}':\n", File);
      for (const ParallelizationReport &R : Reports)
        printDirectiveReport(OS, R, Detailed);
    }
    if (libzq_Rewrites_size(Results.rewrites.get(), std::string(File).c_str()) != 0) {
      AnySuccess |= Sink.write(Results, File);
      continue;
    }
    std::vector<FilePosition> Others;
    for (const ParallelizationReport &R : collectFileReports(WholeFile, File))
      if (R.opportunityDepth == 0 && R.codegenSuccess && R.location)
        Others.push_back(*R.location);
    printNoRewriteApplied(OS, Arguments.hasGodMode(), "loops", VariantNames,
                          File, Others);
  }
  if (!AnySuccess)
    return;
  std::string Requirements =
      collectSoftwareRequirements(Results.minimumSoftwareVersions, Request.Variants);
  if (!Requirements.empty())
    OS << "\nMinimum software stack requirements: " << Requirements << "\n";
}

bool printRewriteResults(const RewriteResults<LoopInterchangeReport> &Results,
                         const RewriteResults<LoopInterchangeReport> &WholeFile,
                         ParsedArguments &Arguments, OutputStreams &Streams) {
  RewrittenFileSink Sink(Arguments, Streams);
  std::set<std::string> Handled;
  bool AnySuccess = false;
  llvm::raw_ostream &OS = Streams.output;
  for (const llvm::SmallString<128> &File : Results.visitedFiles) {
    if (!Handled.insert(makeAbsolutePath(File)).second)
      continue;
    bool Detailed = RewritingOptions(Arguments).isDetailed();
    std::vector<LoopInterchangeReport> Reports = collectFileReports(Results, File);
    if (!Reports.empty()) {
      OS << llvm::formatv("\nResults for file '{0}':\n", File);
      for (const LoopInterchangeReport &R : Reports) {
        printRewriteReport(OS, R, "loop", "loop interchange",
                           "[INFO] Loops interchanged:",
                           "[INFO] Failed to interchange loops:", Detailed);
        OS << "\n";
      }
    }
    if (libzq_Rewrites_size(Results.rewrites.get(), std::string(File).c_str()) != 0) {
      AnySuccess |= Sink.write(Results, File);
      continue;
    }
    std::vector<FilePosition> Others;
    for (const LoopInterchangeReport &R : collectFileReports(WholeFile, File))
      if (R.codegenSuccess && R.location)
        Others.push_back(*R.location);
    printNoRewriteApplied(OS, Arguments.hasGodMode(), "loops", "loop interchange",
                          File, Others);
  }
  return AnySuccess;
}

} // namespace talvo
