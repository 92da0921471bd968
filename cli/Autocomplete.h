// The answers to --autocomplete=, the protocol of the shell completion
// scripts: the words typed so far in, one candidate per line out.
#ifndef TALVO_CLI_AUTOCOMPLETE_H
#define TALVO_CLI_AUTOCOMPLETE_H

#include "cli/OptionTable.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <string>
#include <vector>

namespace talvo {

struct CompletionCandidate {
  /// The word that completion inserts.
  std::string Key;
  /// The printed line: the key, optionally a tab and a description.
  std::string Line;
};

/// Answers the --autocomplete= value \p Value (the command word, the typed
/// words and the word under the cursor, joined by commas) on \p OS. The
/// informational options are offered as first words. Returns 0.
int runAutocomplete(llvm::StringRef Value,
                    llvm::ArrayRef<OptionID> InformationalOptions,
                    llvm::raw_ostream &OS);

/// The candidates of the first word: subcommands (but dev) and the
/// informational options that begin with \p Partial.
std::vector<CompletionCandidate>
listSubcommandCandidates(llvm::ArrayRef<OptionID> InformationalOptions,
                         llvm::StringRef Partial);

/// The values of the option spelled \p Spelling that begin with \p Typed
/// (and are not equal to it), with the spelling in front when
/// \p WithSpelling is set.
std::vector<CompletionCandidate>
suggestValueCandidates(llvm::StringRef Spelling, llvm::StringRef Typed,
                       bool WithSpelling);

/// Appends a tab and the first line of \p Description, when it has one.
void appendDescriptionLine(llvm::StringRef Description, std::string &Target);

/// Case-insensitive order of keys; on a tie the greater byte order first.
bool compareCompletionCandidates(const CompletionCandidate &A,
                                 const CompletionCandidate &B);

/// The lines of \p Candidates joined by line ends.
std::string joinCandidateLines(llvm::ArrayRef<CompletionCandidate> Candidates);

} // namespace talvo

#endif
