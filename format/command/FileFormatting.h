// Formatting one input file, and the per-file result the driver adds up.
#ifndef TALVO_FORMAT_FILEFORMATTING_H
#define TALVO_FORMAT_FILEFORMATTING_H

#include "format/edits/EditRecords.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <variant>

namespace talvo::format {

struct FormatMessageStreams;
struct FormatCommandOptions;
struct WriteFailure;

/// Reports that the formatted text of \p OutputName could not be written.
void reportWriteFailure(FormatMessageStreams &Streams,
                        llvm::StringRef OutputName,
                        const WriteFailure &Failure);

struct Stats {
  uint64_t issues = 0;
  uint64_t fixed = 0;
  /// 1 when the file has syntax errors and --on-error was not given.
  uint64_t errors = 0;
  uint64_t parsed = 0;
  /// 1 when the written bytes differ from the input.
  uint64_t formatted = 0;
};

enum class ErrorType : uint32_t {
  /// Reading, styling, parsing or writing failed; the reason was printed.
  Failed = 1,
  /// Not a regular file, or its extension is not accepted.
  Skipped = 2,
};

using FileResult = std::variant<Stats, ErrorType>;

FileResult formatOneFile(llvm::StringRef Path, llvm::sys::fs::file_type Kind,
                         FormatMessageStreams &Streams,
                         const FormatCommandOptions &Options);

/// One issue line: "name:line:column: message ... Fixed".
void printFormatIssue(const FormatIssue &Issue, llvm::StringRef DisplayName,
                      llvm::raw_ostream &OS, bool Fixed);

/// The extension (without its dot) is in the comma-separated list.
bool isAcceptedExtension(llvm::StringRef Path, llvm::StringRef Extensions);

} // namespace talvo::format

#endif
