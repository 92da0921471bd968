// What talvo prints when it crashes, the crash callbacks of start-up, and the
// command line that the crash reduction runs again.
#ifndef TALVO_CLI_CRASHMESSAGE_H
#define TALVO_CLI_CRASHMESSAGE_H

namespace talvo {

class ParsedArguments;

/// The crash callback that asks the user to report the crash, with the
/// package and revision, and suggests excluding the file under analysis.
/// Writes to standard error only.
void printCrashMessage();

/// Empties LLVM's bug-report text and arms the two crash callbacks: the
/// crash reduction, then the crash message. Both run before LLVM's stack
/// dump.
void installCrashCallbacks();

/// Keeps the run's own command line in the crash context, word by word:
/// program, subcommand and every option that a re-run needs (no inputs, no
/// --exclude, no compilation database, no --no-warnings, no developer
/// options, nothing after "--").
void recordCommandLineForCrash(const ParsedArguments &Arguments);

} // namespace talvo

#endif
