// The argument words of a run: the command line with response files
// expanded, the words of .talvo-analyzer and of TALVO_FLAGS, split at the
// first "--" into the tool's words and the compiler invocation.
#ifndef TALVO_CLI_ARGUMENTVECTOR_H
#define TALVO_CLI_ARGUMENTVECTOR_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Allocator.h"
#include "llvm/Support/Error.h"
#include "llvm/Support/StringSaver.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

struct ArgumentVector {
  ArgumentVector();
  ArgumentVector(ArgumentVector &&) noexcept;
  ArgumentVector &operator=(ArgumentVector &&) noexcept;
  ~ArgumentVector();

  /// argv[0] as given.
  llvm::StringRef Program;

  /// Owns the words of response files, the configuration file and
  /// TALVO_FLAGS; every word keeps its address for the life of the vector.
  struct Storage {
    llvm::BumpPtrAllocator Allocator;
    llvm::StringSaver Saver{Allocator};
    std::deque<std::string> EnvironmentWords;
  };
  std::unique_ptr<Storage> Strings;

  /// argv[1] up to the first "--", as given.
  llvm::ArrayRef<const char *> RawToolWords;
  /// The tool's words after expansion and merging; the option parser reads
  /// these.
  llvm::SmallVector<const char *, 16> ToolWords;
  /// The words after the first "--" of argv, as given.
  llvm::ArrayRef<const char *> RawCompilerWords;
  /// The compiler invocation after expansion and merging.
  llvm::SmallVector<const char *, 16> CompilerWords;
};

/// The part before the first element equal to Separator and the part after
/// it; the whole array and nothing when Separator is absent. A null element
/// compares as an empty word.
std::pair<llvm::ArrayRef<const char *>, llvm::ArrayRef<const char *>>
splitAtDoubleDash(llvm::ArrayRef<const char *> Words,
                  llvm::StringRef Separator = "--");

/// Fills Vector from the process arguments (response files expanded) and
/// appends the words of TALVO_FLAGS. A response file that is not a regular
/// file of bounded size is refused unread: the result is then an error whose
/// message is the complete text to show after the error prefix. Other
/// expansion problems are printed on standard error and the words are kept
/// as they stand.
llvm::Error buildArgumentVector(ArgumentVector &Vector, int Argc,
                                const char *const *Argv);

/// Splits Text at single blanks (no quoting) and appends every word to the
/// tool words.
void appendEnvironmentFlags(ArgumentVector &Vector, llvm::StringRef Text);

/// Merges the ExtraArgs words of the configuration file: the words before
/// "--" go in front of the command line's tool words (after the subcommand
/// word when AfterFirstWord), the words after it behind the compiler words.
/// Returns false, changing nothing, when Text is empty.
bool insertConfigFileArguments(ArgumentVector &Vector, llvm::StringRef Text,
                               bool AfterFirstWord);

/// The words of Text split with GNU shell rules.
std::vector<std::string> tokenizeCommandLine(llvm::StringRef Text);

} // namespace talvo

#endif
