/*
 * Answers questions about a finished run by scanning its stored records and per-language counts on
 * each call; the ranking builds on the occurrence totals, so a check that gave no record can still
 * come first.
 */
#include "results/ChecksReport.h"

#include "checks/CheckCatalogue.h"

namespace talvo {

int ChecksReport::countOccurrences(ZQCheckID Id) const {
  int Count = 0;
  for (const auto &[Language, Counts] : occurrences) {
    auto It = Counts.find(Id);
    if (It != Counts.end())
      Count += static_cast<int>(It->second);
  }
  return Count;
}

int ChecksReport::countAutoFixable(ZQCheckID Id) const {
  int Count = 0;
  for (const CheckRecord &Record : checks)
    if (Record.checkId == Id && Record.autoFixAvailable)
      ++Count;
  return Count;
}

ZQCheckID ChecksReport::findTopRankedCheck() const {
  ZQCheckID Best = 0;
  int BestCount = 0;
  for (ZQCheckID Id = 1; Id <= 87; ++Id) {
    int Count = countOccurrences(Id);
    if (Count == 0)
      continue;
    // A Best of 0 means none is chosen yet, so the first check that occurred is taken without a
    // comparison.
    if (Best == 0 || compareChecksByPriority(Id, Best, Count, BestCount)) {
      Best = Id;
      BestCount = Count;
    }
  }
  return Best;
}

} // namespace talvo
