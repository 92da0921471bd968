// The standard streams the tool was started with. A stream that is closed at
// start is given /dev/null, so that no file the tool opens later takes its
// descriptor and receives the report; a report written to a closed or
// failing standard output is then an error, never a silent success.
#ifndef TALVO_SUPPORT_STANDARDSTREAMS_H
#define TALVO_SUPPORT_STANDARDSTREAMS_H

#include "llvm/Support/raw_ostream.h"

#include <system_error>

namespace talvo {

/// Which of the standard streams were closed when the tool started.
struct StandardStreamState {
  bool inputClosed = false;
  bool outputClosed = false;
  bool errorClosed = false;
};

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. Call it
/// first thing, before anything opens a file.
StandardStreamState reserveStandardStreams();

/// Flushes \p Out (the standard output) and tells why what was written to
/// it did not all reach it: no error when it did. The stream's error is
/// cleared, so that its destructor stays quiet; the caller reports it.
std::error_code takeStandardOutputError(llvm::raw_fd_ostream &Out,
                                        const StandardStreamState &State);

} // namespace talvo

#endif
