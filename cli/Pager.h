// Paging the output of a run through the user's pager (TALVO_PAGER).
#ifndef TALVO_CLI_PAGER_H
#define TALVO_CLI_PAGER_H

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <string>

namespace talvo {

/// When TALVO_PAGER is set to a non-empty value and standard output is a
/// terminal, starts the pager as a child process reading a pipe and sends
/// standard output and standard error into it. The tool stays the parent:
/// at exit it closes its end of the pipe, waits for the pager and keeps its
/// own exit status. When the pager cannot be started the run goes on
/// unpaged after a message on standard error.
void startPager();

/// The argument vector of the pager program named by \p Pager.
llvm::SmallVector<std::string, 3> pagerArguments(llvm::StringRef Pager);
/// True while the pager shows the run's output.
bool isPaging();

/// True when the run's standard output reaches a terminal, directly or
/// through the pager.
bool outputReachesTerminal();

/// Ends paging: flushes, gives the original standard output and error back
/// and waits for the pager. Runs at exit; calling it earlier is fine.
void finishPager();

} // namespace talvo

#endif
