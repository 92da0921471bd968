// Per-file statistics of a run: lines of code, analysis time and the checks
// reported in each file.
#ifndef TALVO_RESULTS_PROJECTSTATISTICS_H
#define TALVO_RESULTS_PROJECTSTATISTICS_H

#include "results/CheckCounts.h"
#include "support/SourceLanguage.h"

#include "zq/Common.h"

#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringRef.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace talvo {

/// What every per-file record of a run keeps.
struct FileStatistics {
  uint64_t linesOfCode = 0;
  /// The duration of the invocation that analysed the file.
  std::optional<std::chrono::nanoseconds> analysisTime;
  uint64_t numChecks = 0;
  /// False for an input file the library did not analyse (it failed to
  /// compile or its modules are missing): its counts mean nothing then.
  bool analyzed = true;
};

struct ProjectStatistics : FileStatistics {
  CheckCounts checksById;
};

/// Keyed by absolute path, in first-insertion order.
using ProjectStatisticsMap =
    llvm::MapVector<llvm::SmallString<128>, ProjectStatistics,
                    llvm::StringMap<unsigned>>;

/// Lines of code of a source file in the given language (from the file's
/// extension when absent); 0 for other languages and unreadable files.
uint32_t countSourceLines(llvm::StringRef Path,
                          std::optional<SourceLanguage> Language);

} // namespace talvo

#endif
