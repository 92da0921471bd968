#include "results/SourceLineCounts.h"

#include "results/ProjectStatistics.h"

#include "llvm/ADT/SmallString.h"

namespace talvo {

uint32_t SourceLineCounts::count(llvm::StringRef Path,
                                 std::optional<SourceLanguage> Language) {
  llvm::SmallString<160> Key;
  Key += Language ? std::to_string(static_cast<int>(*Language)) : "-";
  Key += ':';
  Key += Path;
  auto [It, New] = counts.try_emplace(Key, 0);
  if (New)
    It->second = countSourceLines(Path, Language);
  return It->second;
}

uint32_t countSourceLines(SourceLineCounts *Counts, llvm::StringRef Path,
                          std::optional<SourceLanguage> Language) {
  return Counts ? Counts->count(Path, Language)
                : countSourceLines(Path, Language);
}

} // namespace talvo
