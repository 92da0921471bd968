/*
 * Writes console messages under the run's one output mutex. A writer takes the mutex when
 * constructed and keeps it for its lifetime, so a message streamed in several pieces stays whole.
 */
#include "format/run/FormatMessageStreams.h"

namespace talvo::format {

LockedMessageStream::LockedMessageStream(FormatMessageStreams &Streams)
    : Streams(Streams), Lock(Streams.mutex), Null(NullTarget, ColorMode::Never) {}

// The body runs before the members are destroyed, so the flush still happens under the lock.
LockedMessageStream::~LockedMessageStream() { Streams.err.flush(); }

llvm::raw_ostream &LockedMessageStream::prefixed(llvm::raw_ostream &OS,
                                                 llvm::raw_ostream::Colors Color,
                                                 llvm::StringRef Word) {
  // With the program name "fmt", an error starts "fmt: error: ", and only "error: " is bold and
  // coloured.
  OS << Streams.programName << ": ";
  OS.changeColor(Color, /*Bold=*/true);
  OS << Word << ": ";
  OS.resetColor();
  return OS;
}

llvm::raw_ostream &LockedMessageStream::error() {
  return prefixed(Streams.err, llvm::raw_ostream::RED, "error");
}

llvm::raw_ostream &LockedMessageStream::info() {
  if (!isVerbose())
    return Null;
  return notice();
}

llvm::raw_ostream &LockedMessageStream::notice() {
  return prefixed(Streams.err, llvm::raw_ostream::BLUE, "info");
}

llvm::raw_ostream &LockedMessageStream::warning() {
  return prefixed(Streams.err, llvm::raw_ostream::MAGENTA, "warning");
}

llvm::raw_ostream &LockedMessageStream::verboseWarning() {
  if (!isVerbose())
    return Null;
  return warning();
}

} // namespace talvo::format
