// The stream bundle of a run: where warnings and errors go, and whether any
// were reported.
#ifndef TALVO_DRIVER_OUTPUTSTREAMS_H
#define TALVO_DRIVER_OUTPUTSTREAMS_H

#include "support/ColoredStream.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>

namespace talvo {

struct OutputStreams {
  /// Errors is the stream that receives warnings and errors; Flags is the
  /// run's ArgumentFlag word (its Warnings bit is clear under --no-warnings).
  OutputStreams(llvm::StringRef ProgramName, llvm::raw_ostream &Errors,
                ColorMode Colors, uint32_t Flags);

  /// argv[0] unchanged: diagnostics start with it.
  llvm::StringRef ProgramName;
  /// Set when the first warning is printed, after the empty line written in
  /// front of it; shared by the tool's warnings and the library's messages.
  bool FirstWarningPrinted = false;
  /// Set when an error is reported; the run's exit status reads it.
  bool ErrorReported = false;
  raw_colored_ostream WarningsAndErrors;
  /// Discards everything.
  raw_colored_ostream NullSink;
  uint32_t Flags;
};

} // namespace talvo

#endif
