// What talvo prints when it crashes, and the crash callbacks of start-up.
#ifndef TALVO_CLI_CRASHMESSAGE_H
#define TALVO_CLI_CRASHMESSAGE_H

namespace talvo {

/// The crash callback that asks the user to report the crash, with the
/// package and revision, and suggests excluding the file under analysis.
/// Writes to standard error only.
void printCrashMessage();

/// Empties LLVM's bug-report text and arms the two crash callbacks: the
/// crash reduction, then the crash message. Both run before LLVM's stack
/// dump.
void installCrashHandlers();

} // namespace talvo

#endif
