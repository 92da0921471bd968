// The stream bundle of a run: where progress, reports, warnings and errors
// go, in which format, and whether a warning or an error was reported.
#ifndef TALVO_SUPPORT_OUTPUTSTREAMS_H
#define TALVO_SUPPORT_OUTPUTSTREAMS_H

#include "support/ArgumentSettings.h"
#include "support/ColoredStream.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>

namespace talvo {


struct OutputStreams {
  /// The log stream writes nothing when Format is not human-readable; the
  /// output stream takes colours only when it is.
  OutputStreams(llvm::raw_ostream &LogTarget, llvm::raw_ostream &ErrorTarget,
                llvm::StringRef ProgramName, OutputFormat Format,
                uint32_t Flags, llvm::raw_ostream &OutputTarget,
                ColorMode Colors);
  OutputStreams(const OutputStreams &) = delete;
  OutputStreams &operator=(const OutputStreams &) = delete;
  ~OutputStreams();

  /// Starts a warning line on the error stream: an empty line before the
  /// first warning of the bundle, then the program name and the label.
  llvm::raw_ostream &beginWarning();

  bool isWarningEnabled() const;

  /// Set by the first warning printed through the bundle.
  bool firstWarningDone = false;
  /// Set by whoever reports an error through the bundle.
  bool errorReported = false;
  /// argv[0] unchanged: diagnostics start with it.
  llvm::StringRef programName;
  /// Progress, database status, the invocation echo, the run summary.
  raw_colored_ostream log;
  /// The reports.
  raw_colored_ostream output;
  /// Warnings and errors.
  raw_colored_ostream error;
  /// Discards everything.
  raw_colored_ostream nullStream;
  OutputFormat format;
  /// The run's ArgumentFlag word (its Warnings bit is clear under
  /// --no-warnings).
  uint32_t flags;
  ColorMode colorMode;
};


/// A process-wide bundle whose every stream discards its text.
OutputStreams &getSilentOutputStreams();

/// Writes the program name, ": " and the error label; sets nothing.
llvm::raw_ostream &beginErrorLine(llvm::raw_ostream &OS,
                                  llvm::StringRef ProgramName);

/// Writes "<label>: " in bold Color when the target of OS is a colour
/// terminal, plain otherwise.
void printDiagnosticLabel(llvm::raw_ostream &OS, llvm::StringRef Label,
                          llvm::raw_ostream::Colors Color);

} // namespace talvo

#endif
