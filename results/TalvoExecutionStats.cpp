#include "results/TalvoExecutionStats.h"

namespace talvo {

bool UniqueNameList::insert(llvm::StringRef Name) {
  if (!set.insert(Name).second)
    return false;
  names.push_back(Name.str());
  return true;
}

uint32_t TalvoExecutionStats::countAllFiles() const {
  return countAnalyzedFiles() + countFailedFiles();
}

uint32_t TalvoExecutionStats::countAnalyzedFiles() const {
  uint32_t Total = 0;
  for (const auto &[Language, Counts] : filesByLanguage)
    Total += Counts.analyzed;
  return Total;
}

uint32_t TalvoExecutionStats::countFailedFiles() const {
  uint32_t Total = 0;
  for (const auto &[Language, Counts] : filesByLanguage)
    Total += Counts.failed;
  return Total;
}

} // namespace talvo
