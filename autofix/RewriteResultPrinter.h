// The report step of the rewrite subcommand: for every file the visit met,
// its results block, then its rewritten source or why nothing was
// rewritten.
#ifndef TALVO_AUTOFIX_REWRITERESULTPRINTER_H
#define TALVO_AUTOFIX_REWRITERESULTPRINTER_H

#include "autofix/RewriteReports.h"
#include "support/RewriteRequest.h"

namespace talvo {

class ParsedArguments;
struct OutputStreams;

/// Directive insertion; WholeFile lists the other opportunities of a file
/// that got no rewrite.
void printRewriteResults(const RewriteResults<ParallelizationReport> &Results,
                         const RewriteResults<ParallelizationReport> &WholeFile,
                         const RewriteRequest &Request,
                         ParsedArguments &Arguments, OutputStreams &Streams);

/// Loop interchange; WholeFile lists the other loops of a file that got no
/// rewrite. True when at least one file was written.
bool printRewriteResults(const RewriteResults<LoopInterchangeReport> &Results,
                         const RewriteResults<LoopInterchangeReport> &WholeFile,
                         ParsedArguments &Arguments, OutputStreams &Streams);

/// Rewrite-all: the reports of every family, one header per file.
void printAllRewriteResults(const AllRewriteResults &Results,
                            ParsedArguments &Arguments, OutputStreams &Streams);

/// The variant names of a directive request: "'multi-threading','simd'".
std::string getVariantNames(llvm::ArrayRef<CodeGenVariant> Variants);

} // namespace talvo

#endif
