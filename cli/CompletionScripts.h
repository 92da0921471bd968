// Shell completion scripts (--completions) and the start-up tip that
// announces them.
#ifndef TALVO_CLI_COMPLETIONSCRIPTS_H
#define TALVO_CLI_COMPLETIONSCRIPTS_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

namespace talvo {

enum class ShellKind { Bash = 0, Fish = 1, Zsh = 2, Unsupported = 3 };

/// The shell that a shell name or path names, by its ending.
ShellKind detectShell(llvm::StringRef Shell);

/// The canonical name of a supported shell ("bash", "fish", "zsh").
llvm::StringRef getShellName(ShellKind Kind);

/// The message for a --completions value that names no supported shell.
inline constexpr llvm::StringLiteral UnsupportedShellMessage =
    "Talvo tab autocompletion is only supported for bash, fish, and zsh "
    "shells";

/// Writes the completion script for the shell \p Value names; an empty value
/// writes nothing. Returns false, writing nothing, when the shell is not
/// supported.
bool printCompletionScript(llvm::StringRef Value, llvm::raw_ostream &OS);

/// Writes the boxed tip about tab completion for the shell of $SHELL; writes
/// nothing when SHELL is unset or names another shell.
void printCompletionTip(llvm::raw_ostream &OS, llvm::StringRef Argv0);

} // namespace talvo

#endif
