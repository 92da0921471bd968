// The formatter's message channel: the console streams of one run with the
// one output mutex, and the short-lived writer that holds the mutex while a
// message is written.
#ifndef TALVO_FORMAT_FORMATMESSAGESTREAMS_H
#define TALVO_FORMAT_FORMATMESSAGESTREAMS_H

#include "support/ColoredStream.h"

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <atomic>
#include <mutex>

namespace talvo::format {

struct FormatMessageStreams {
  FormatMessageStreams(llvm::StringRef ProgramName, ColorMode Colors,
                       llvm::raw_ostream &Out, llvm::raw_ostream &Err)
      : programName(ProgramName), out(Out, Colors), err(Err, Colors) {}

  std::recursive_mutex mutex;
  int verbosity = 0;
  /// The warning about an ampersand alignment without a column limit is
  /// printed once per run.
  std::atomic<bool> ampersandWarningPrinted{false};
  llvm::StringRef programName;
  raw_colored_ostream out;
  raw_colored_ostream err;
};

class LockedMessageStream {
public:
  explicit LockedMessageStream(FormatMessageStreams &Streams);
  ~LockedMessageStream();
  LockedMessageStream(const LockedMessageStream &) = delete;
  LockedMessageStream &operator=(const LockedMessageStream &) = delete;

  llvm::raw_ostream &error();
  /// Printed only in verbose mode.
  llvm::raw_ostream &info();
  /// An "info" line printed whatever the verbosity.
  llvm::raw_ostream &notice();
  llvm::raw_ostream &warning();
  /// A warning printed only in verbose mode.
  llvm::raw_ostream &verboseWarning();
  llvm::raw_ostream &prefixed(llvm::raw_ostream &OS,
                              llvm::raw_ostream::Colors Color,
                              llvm::StringRef Word);
  llvm::raw_ostream &out() { return Streams.out; }
  llvm::raw_ostream &err() { return Streams.err; }
  llvm::raw_ostream &null() { return Null; }
  bool isVerbose() const { return Streams.verbosity != 0; }

private:
  FormatMessageStreams &Streams;
  std::lock_guard<std::recursive_mutex> Lock;
  llvm::raw_null_ostream NullTarget;
  raw_colored_ostream Null;
};

} // namespace talvo::format

#endif
