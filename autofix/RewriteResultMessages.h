// The texts of the rewrite results: the reports of one file in position
// order, the lines of one report, the message for a file left unchanged,
// the collected errors and the minimum software stack line.
#ifndef TALVO_AUTOFIX_REWRITERESULTMESSAGES_H
#define TALVO_AUTOFIX_REWRITERESULTMESSAGES_H

#include "autofix/RewriteReports.h"
#include "support/RewriteRequest.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/raw_ostream.h"

#include <set>
#include <string>
#include <vector>

namespace talvo {

struct OutputStreams;

/// The texts one report kind prints with.
struct ReportVocabulary {
  llvm::StringRef elementNoun;
  llvm::StringRef rewriteName;
  llvm::StringRef successLabel;
  llvm::StringRef failureLabel;
  llvm::StringRef pluralNoun;
  llvm::StringRef noRewriteName;
};

/// Copies of the reports filed for File, by line, column and arrival, each
/// level in order of first arrival.
template <typename Report>
std::vector<Report> collectFileReports(const RewriteResults<Report> &Results,
                                       llvm::StringRef File) {
  std::vector<Report> Out;
  auto It = Results.reports.find(makeAbsolutePath(File));
  if (It == Results.reports.end())
    return Out;
  for (const auto &Line : It->second)
    for (const auto &Column : Line.second)
      Out.insert(Out.end(), Column.second.begin(), Column.second.end());
  return Out;
}

void printRewriteReport(llvm::raw_ostream &OS, const BaseRewriteReport &R,
                        llvm::StringRef ElementNoun,
                        llvm::StringRef RewriteName,
                        llvm::StringRef SuccessLabel,
                        llvm::StringRef FailureLabel, bool Detailed);

/// Explained: the reports of the file, each with its reason, were printed
/// already; the closing line then only says that the file is unchanged.
void printNoRewriteApplied(llvm::raw_ostream &OS, bool IgnoreRestrictions,
                           llvm::StringRef PluralNoun,
                           llvm::StringRef RewriteName, llvm::StringRef File,
                           llvm::ArrayRef<FilePosition> OtherOpportunities,
                           bool Explained = false);

/// Each text as an error line; every one sets the error flag.
void printRewriteErrors(OutputStreams &Streams,
                        llvm::ArrayRef<std::string> Errors);

/// "OpenMP version 2.0 with multithreading capabilities" and the like,
/// joined with ", "; empty when nothing is known.
std::string
collectSoftwareRequirements(const std::set<int> &MinimumVersions,
                            llvm::ArrayRef<CodeGenVariant> Variants);

} // namespace talvo

#endif
