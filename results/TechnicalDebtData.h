// The technical-debt results of a run: a score per file and the functions,
// loops and kinds of legacy constructs that carry debt.
#ifndef TALVO_RESULTS_TECHNICALDEBTDATA_H
#define TALVO_RESULTS_TECHNICALDEBTDATA_H

#include "results/ProjectStatistics.h"

#include "llvm/ADT/MapVector.h"
#include "llvm/ADT/SetVector.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringMap.h"

#include <cstdint>
#include <set>

namespace talvo {

struct TechnicalDebtStatistics : FileStatistics {
  /// One per check reported in the file, or per legacy construct that a
  /// legacy-construct check lists.
  uint64_t technicalDebtScore = 0;
};

/// Keyed by absolute path, in first-insertion order.
using TechnicalDebtStatisticsMap =
    llvm::MapVector<llvm::SmallString<128>, TechnicalDebtStatistics,
                    llvm::StringMap<unsigned>>;

struct TechnicalDebtData {
  TechnicalDebtStatisticsMap files;
  /// Files with a score at the end of an invocation, once per invocation.
  uint32_t affectedFiles = 0;
  /// Functions that held a check or a legacy construct.
  uint32_t affectedFunctions = 0;
  /// Loops that held a check or a legacy construct.
  uint32_t affectedLoops = 0;
  /// The library's legacy-construct kinds met, in first-met order.
  llvm::SetVector<int32_t, llvm::SmallVector<int32_t, 12>, std::set<int32_t>>
      legacyOffenses;
};

} // namespace talvo

#endif
