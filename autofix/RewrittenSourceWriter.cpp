/*
 * Puts the rewritten or unchanged text of a source in its place: over the source itself, in a
 * named output or on standard output. The rewriting functions first compare the source with its
 * fingerprint from the analysis, then let the library write to a descriptor, through a callback
 * for files and through a temporary file for standard output. The two copy functions read the
 * source as it is and apply no rewrites. A failure is printed through errorLine, which also
 * records it in the streams, and comes back as false.
 */
#include "autofix/RewrittenSourceWriter.h"

#include "support/OutputStreams.h"
#include "support/StackTraceEntry.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/MemoryBuffer.h"

#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

/// The library's own failure, told apart from failures of the file system.
class LibraryWriteError : public ErrorInfo<LibraryWriteError> {
public:
  // The address of ID, not its value, identifies the class; isA compares it.
  static char ID;
  void log(raw_ostream &OS) const override {
    OS << "unable to write the modified file";
  }
  std::error_code convertToErrorCode() const override {
    return inconvertibleErrorCode();
  }
};
char LibraryWriteError::ID;

// Sets the flag before handing out the stream, so an error printed through here is also recorded;
// the caller adds the text and the newline.
raw_ostream &errorLine(OutputStreams &Streams) {
  Streams.errorReported = true;
  return beginErrorLine(Streams.error, Streams.programName);
}

/// Refuses a source edited since the visit: its rewrites would land at the
/// wrong offsets.
bool isUnchanged(StringRef Source, AnalysedContent Analysed,
                 OutputStreams &Streams) {
  // Without a fingerprint there is nothing to compare, so the source passes.
  if (!Analysed)
    return true;
  Expected<FileFingerprint> Now = fingerprintFile(Source);
  if (Now && *Now == *Analysed)
    return true;
  // Reached when the fingerprints differ and also when the source could not be read again; the
  // reading error is dropped and both cases give the same message.
  consumeError(Now.takeError());
  errorLine(Streams) << "File " << Source
                     << " changed after it was analysed; it was not "
                        "rewritten\n";
  return false;
}

std::function<Error(int)> libraryWriter(ZQOpaqueRewrites *Rewrites,
                                        StringRef Source) {
  // The path is copied because a StringRef need not end in a null character and the callback runs
  // later. Rewrites is captured as a bare pointer and must outlive the callback.
  std::string Path = Source.str();
  return [Rewrites, Path](int FD) -> Error {
    if (libzq_Rewrites_writeToFD(Rewrites, Path.c_str(), FD) != 0)
      return make_error<LibraryWriteError>();
    return Error::success();
  };
}

bool writeToStandardOutput(ZQOpaqueRewrites *Rewrites, StringRef Source,
                           OutputStreams &Streams) {
  // The library writes to a file first, so its failure halfway leaves no partial code on standard
  // output. The name is relative, which puts the file, for example 3fa09c.talvo, in the working
  // directory.
  Expected<sys::fs::TempFile> Temp =
      sys::fs::TempFile::create("%%%%%%.talvo", sys::fs::owner_read |
                                                    sys::fs::owner_write);
  if (!Temp) {
    errorLine(Streams) << toString(Temp.takeError()) << "\n";
    return false;
  }
  bool Ok = false;
  if (libzq_Rewrites_writeToFD(Rewrites, Source.str().c_str(), Temp->FD) != 0) {
    errorLine(Streams) << "unable to write the modified file\n";
  } else if (::lseek(Temp->FD, 0, SEEK_SET) != 0) {
    errorLine(Streams) << std::error_code(errno, std::generic_category()).message()
                       << "\n";
  } else if (ErrorOr<std::unique_ptr<MemoryBuffer>> Content =
                 MemoryBuffer::getOpenFile(sys::fs::convertFDToNativeFile(
                                               Temp->FD),
                                           Temp->TmpName, -1)) {
    // The code alone goes to standard output, whatever the run prints.
    Streams.log.flush();
    outs() << (*Content)->getBuffer();
    outs().flush();
    Ok = true;
  } else {
    errorLine(Streams) << Content.getError().message() << "\n";
  }
  // A TempFile must be kept or discarded before it is destroyed, so the failed branches come
  // through here too. A failed deletion gives at most a warning and does not change the result.
  std::string Name = Temp->TmpName;
  if (Error E = Temp->discard()) {
    if (Streams.isWarningEnabled())
      Streams.beginWarning() << formatv(
          "error occurred when deleting temporary file '{0}': {1}. Please "
          "remove it manually.\n",
          Name, toString(std::move(E)));
    else
      consumeError(std::move(E));
  }
  if (Ok)
    Streams.log << "\n";
  return Ok;
}

} // namespace

bool copySourceToStandardOutput(StringRef Source, OutputStreams &Streams) {
  ErrorOr<std::unique_ptr<MemoryBuffer>> Content =
      MemoryBuffer::getFile(Source, /*IsText=*/false, /*RequiresNullTerminator=*/false);
  if (!Content) {
    errorLine(Streams) << "Error reading " << Source << ": " << Content.getError().message()
                       << "\n";
    return false;
  }
  Streams.log.flush();
  outs() << (*Content)->getBuffer();
  outs().flush();
  Streams.log << "\nNothing was rewritten: " << Source << " was written unchanged\n";
  return true;
}

bool copySourceToOutput(StringRef Source, StringRef Output, bool Overwrite,
                        OutputStreams &Streams) {
  ErrorOr<std::unique_ptr<MemoryBuffer>> Content =
      MemoryBuffer::getFile(Source, /*IsText=*/false, /*RequiresNullTerminator=*/false);
  if (!Content) {
    errorLine(Streams) << "Error reading " << Source << ": " << Content.getError().message()
                       << "\n";
    return false;
  }
  StringRef Bytes = (*Content)->getBuffer();
  // Bytes points into Content, which has to stay alive until the write below is done.
  auto Write = [Bytes](int FD) -> Error {
    raw_fd_ostream OS(FD, /*shouldClose=*/false);
    OS << Bytes;
    // A failed write may show only after the flush. A raw_fd_ostream destroyed with a pending
    // error ends the process, so the error is copied out and then cleared.
    OS.flush();
    if (OS.has_error()) {
      std::error_code EC = OS.error();
      OS.clear_error();
      return errorCodeToError(EC);
    }
    return Error::success();
  };
  // Overwrite alone does not select replacement: when Output does not exist yet, it is still
  // created exclusively.
  Error E = Overwrite && sys::fs::exists(Output) ? replaceFileAtomically(Output, Write)
                                                 : createFileExclusively(Output, Write);
  if (E) {
    errorLine(Streams) << "Error writing to output file " << Output << ": "
                       << toString(std::move(E)) << "\n";
    return false;
  }
  Streams.log << "\nNothing was rewritten: " << Source << " was written unchanged to " << Output
              << "\n";
  return true;
}

bool applyRewritesInPlace(ZQOpaqueRewrites *Rewrites, StringRef Source,
                          AnalysedContent Analysed, OutputStreams &Streams) {
  zq::TalvoStackTraceEntry Entry(zq::StackTraceEntryKind::RewritingFileInPlace, Source);
  if (!isUnchanged(Source, Analysed, Streams))
    return false;
  auto Write = libraryWriter(Rewrites, Source);
  if (Error E = replaceFileAtomically(Source, Write, Analysed)) {
    if (E.isA<LibraryWriteError>()) {
      consumeError(std::move(E));
      errorLine(Streams) << "Error applying changes from file " << Source
                         << "\n";
    } else {
      errorLine(Streams) << "Error overwriting file " << Source << ": "
                         << toString(std::move(E)) << "\n";
    }
    return false;
  }
  Streams.output << "Successfully updated " << Source << "\n";
  return true;
}

bool applyRewritesToOutput(ZQOpaqueRewrites *Rewrites, StringRef Source,
                           StringRef Output, AnalysedContent Analysed,
                           bool Overwrite, OutputStreams &Streams) {
  zq::TalvoStackTraceEntry Entry(zq::StackTraceEntryKind::RewritingToNewFile, Output);
  if (!isUnchanged(Source, Analysed, Streams))
    return false;
  // Comes after the fingerprint check, so an edited source is refused for standard output too;
  // Overwrite has no effect on this path.
  if (Output == "-")
    return writeToStandardOutput(Rewrites, Source, Streams);
  auto Write = libraryWriter(Rewrites, Source);
  Error E = Overwrite && sys::fs::exists(Output)
                ? replaceFileAtomically(Output, Write)
                : createFileExclusively(Output, Write);
  if (E) {
    // A library failure adds no reason to the message, while others append theirs after a colon.
    // toString empties E, so the consumeError below matters for the library case, where E is still
    // unhandled.
    std::string Why = E.isA<LibraryWriteError>() ? "" : ": " + toString(std::move(E));
    consumeError(std::move(E));
    errorLine(Streams) << "Error writing to output file " << Output << Why
                       << "\n";
    return false;
  }
  Streams.output << "Successfully created " << Output << "\n";
  return true;
}

} // namespace talvo
