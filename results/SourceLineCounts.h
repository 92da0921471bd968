// The lines of code of the source files of a run, counted once per file:
// the visitors that report them each ask for the same files.
#ifndef TALVO_RESULTS_SOURCELINECOUNTS_H
#define TALVO_RESULTS_SOURCELINECOUNTS_H

#include "support/SourceLanguage.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>

namespace talvo {

class SourceLineCounts {
public:
  /// countSourceLines of the path in the language, read the first time it
  /// is asked for.
  uint32_t count(llvm::StringRef Path, std::optional<SourceLanguage> Language);

private:
  /// By language (or none) and path.
  llvm::StringMap<uint32_t> counts;
};

/// countSourceLines through Counts when there are any.
uint32_t countSourceLines(SourceLineCounts *Counts, llvm::StringRef Path,
                          std::optional<SourceLanguage> Language);

} // namespace talvo

#endif
