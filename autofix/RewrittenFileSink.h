// Where the report step writes each rewritten file: in place, or to the
// output the command line names, which takes one file only.
#ifndef TALVO_AUTOFIX_REWRITTENFILESINK_H
#define TALVO_AUTOFIX_REWRITTENFILESINK_H

#include "autofix/RewriteReports.h"
#include "autofix/RewrittenSourceWriter.h"
#include "cli/ArgumentOptions.h"
#include "support/OutputStreams.h"

#include <optional>
#include <string>

namespace talvo {

/// Writes each rewritten file where the command line asks; a named output
/// takes one file only.
class RewrittenFileSink {
public:
  RewrittenFileSink(ParsedArguments &Arguments, OutputStreams &Streams)
      : output(RewritingOptions(Arguments).getOutputFile()),
        overwrite(Arguments.hasGodMode()), streams(Streams) {}

  /// Results: a RewriteResults or the AllRewriteResults of rewrite-all.
  template <typename Collected>
  bool write(const Collected &Results, llvm::StringRef File) {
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

  /// A file the run rewrote nothing in: the output the command line names
  /// still takes its code, unchanged, so that "-o - > new.c" or "-o new.c"
  /// never leaves an empty or missing file.
  bool unchanged(llvm::StringRef File) {
    if (!output)
      return true;
    if (*output == "-")
      return copySourceToStandardOutput(File, streams);
    if (!firstFile.empty())
      return true;
    bool Written = copySourceToOutput(File, *output, overwrite, streams);
    if (Written)
      firstFile = File.str();
    return Written;
  }

private:
  std::optional<std::string> output;
  bool overwrite;
  OutputStreams &streams;
  std::string firstFile;
};

} // namespace talvo

#endif
