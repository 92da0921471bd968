// Crash test-case reduction: on request (TALVO_AUTOREDUCE), a crash copies
// the inputs of the invocation under analysis into a fresh directory, runs
// the tool again on them to capture the crash, writes a script that tells
// whether a candidate input still crashes the same way, and hands both to
// the C-Vise reducer.
#ifndef TALVO_SUPPORT_CRASHREDUCTION_H
#define TALVO_SUPPORT_CRASHREDUCTION_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <vector>

namespace talvo {

/// The crash callback; the cookie is ignored.
void autoreduceCrash(void *Cookie);

/// The tool's own command line (its executable first) followed by "--" and
/// one compiler invocation over the copied files, with "-I" for each of the
/// directories the inputs came from. Absent when the tool's executable
/// cannot be found (the reason is written to standard error).
std::optional<std::vector<std::string>>
buildReexecutionCommand(llvm::ArrayRef<std::string> FileNames,
                        llvm::ArrayRef<std::string> IncludeDirectories);

/// Writes "script.sh" into Directory: it exits with status 0 exactly when
/// the command's first 20 lines of standard error, without hexadecimal
/// addresses, equal those of the stack-trace file. Absent when the file
/// cannot be created (the reason is written to standard error).
std::optional<std::string>
writeInterestingnessScript(llvm::ArrayRef<std::string> Command,
                           llvm::StringRef StackTracePath,
                           llvm::StringRef Directory);

} // namespace talvo

#endif
