// The formatter's parsed command line.
#ifndef TALVO_FORMAT_FORMATCOMMANDOPTIONS_H
#define TALVO_FORMAT_FORMATCOMMANDOPTIONS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace talvo::format {

struct FormatMessageStreams;

/// A byte range of the file as read; without a length it runs to the end.
struct OffsetRange {
  uint64_t offset = 0;
  std::optional<uint64_t> length;
};

/// Lines `first` to `last`, 1-based, both included.
struct LineRange {
  uint32_t first = 0;
  uint32_t last = 0;
};

using FormatRange = std::variant<OffsetRange, LineRange>;

enum class OnErrorMode : uint8_t { Skip = 0, Force = 1 };

class DeferredReplacements;

struct FormatCommandOptions {
  /// Worker threads; 0 means one per hardware thread.
  uint64_t jobs = 0;
  bool fixedForm = false;
  bool freeForm = false;
  llvm::SmallVector<std::string, 3> inputs;
  std::string extensions;
  std::optional<std::string> outputFile;
  std::optional<std::string> configFile;
  std::optional<std::string> style;
  llvm::SmallVector<FormatRange, 1> ranges;
  std::optional<OnErrorMode> onError;
  bool testable = false;
  /// Read-only files are rewritten too (--godmode).
  bool overwriteReadOnly = false;
  /// The configuration dumps carry documentation comments.
  bool withDocs = false;
  /// Where the run's replaced files wait for their batch's sync; none:
  /// each file is synced and put in place on its own.
  DeferredReplacements *deferredReplacements = nullptr;
};

/// The words after the program name; an exit status when the run ends here
/// (help, version, dumps, errors), else the options.
std::variant<int, FormatCommandOptions>
parseFormatArguments(llvm::ArrayRef<const char *> Words,
                     FormatMessageStreams &Streams);

} // namespace talvo::format

#endif
