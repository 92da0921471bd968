#include "results/ChecksReport.h"

#include "checks/CheckCatalogue.h"

namespace talvo {

unsigned ChecksReport::countOccurrences(ZQCheckID Id) const {
  unsigned Total = 0;
  for (const auto &[Language, Counts] : checkCounts) {
    auto It = Counts.find(Id);
    if (It != Counts.end())
      Total += It->second;
  }
  return Total;
}

unsigned ChecksReport::countAutoFixable(ZQCheckID Id) const {
  unsigned Count = 0;
  for (const CheckRecord &Record : checks)
    if (Record.id == Id && Record.autoFixAvailable)
      ++Count;
  return Count;
}

ZQCheckID ChecksReport::findTopRankedCheck() const {
  ZQCheckID Best = 0;
  unsigned BestTotal = 0;
  for (ZQCheckID Id : listAllCheckIds()) {
    unsigned Total = countOccurrences(Id);
    if (Total == 0)
      continue;
    if (Best == 0 || compareChecksByPriority(Id, Best, Total, BestTotal)) {
      Best = Id;
      BestTotal = Total;
    }
  }
  return Best;
}

} // namespace talvo
