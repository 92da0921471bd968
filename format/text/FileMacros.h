// The preprocessor macros a source file defines for itself: the names of
// its own #define lines and of those of the headers it includes from its
// own folder, which the parser may then read where a type, a declaration, a
// statement or a binding name stands.
#ifndef TALVO_FORMAT_FILEMACROS_H
#define TALVO_FORMAT_FILEMACROS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <string>
#include <vector>

namespace talvo::format {

/// The names that the #define lines of \p Text define, followed by those
/// of the headers it includes as `#include "name"` that lie in the folder
/// of \p Path (and, in turn, of the headers those include from theirs), in
/// the order they are first defined, without the names of \p Known. \p Path
/// "-" (standard input) has no folder: its own lines only.
/// With \p FunctionLikeOnly, only the names of function-like macros
/// ("#define NAME(").
std::vector<std::string> collectFileMacroNames(llvm::StringRef Path,
                                               llvm::StringRef Text,
                                               llvm::ArrayRef<std::string> Known,
                                               bool FunctionLikeOnly = false);

/// The names that the #define lines of \p Text define, in order, and the
/// file names of its `#include "name"` lines; the pieces of
/// `collectFileMacroNames`, exposed for tests.
struct PreprocessorDefinitions {
  std::vector<std::string> macros;
  /// Whether the macro of the same index takes arguments.
  std::vector<bool> functionLike;
  std::vector<std::string> quotedIncludes;
};
PreprocessorDefinitions scanPreprocessorDefinitions(llvm::StringRef Text);

} // namespace talvo::format

#endif
