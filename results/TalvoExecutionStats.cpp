/*
 * Derives the file totals on demand from the per-language counts, so no stored total has to be
 * kept in step with them.
 */
#include "results/TalvoExecutionStats.h"

namespace talvo {

uint32_t TalvoExecutionStats::countAnalyzedFiles() const {
  uint32_t Count = 0;
  for (const auto &Entry : filesByLanguage)
    Count += Entry.second.analyzed;
  return Count;
}

uint32_t TalvoExecutionStats::countFailedFiles() const {
  uint32_t Count = 0;
  for (const auto &Entry : filesByLanguage)
    Count += Entry.second.failed;
  return Count;
}

// Walks the map twice; 5 analyzed and 2 failed files give 7, and an empty map gives 0.
uint32_t TalvoExecutionStats::countAllFiles() const {
  return countAnalyzedFiles() + countFailedFiles();
}

} // namespace talvo
