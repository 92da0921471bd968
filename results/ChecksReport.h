// The checks found by a run: the records in reported order and the number of
// occurrences of each check per source language.
#ifndef TALVO_RESULTS_CHECKSREPORT_H
#define TALVO_RESULTS_CHECKSREPORT_H

#include "compilers/SourceLanguage.h"
#include "results/CheckRecord.h"

#include <map>
#include <optional>
#include <vector>

namespace talvo {

struct ChecksReport {
  /// Summed over every language; 0 for a check that never occurred.
  unsigned countOccurrences(ZQCheckID Id) const;
  /// Records of the check whose AutoFix can be applied.
  unsigned countAutoFixable(ZQCheckID Id) const;
  /// The check ranked first among those that occurred; 0 when none did.
  ZQCheckID findTopRankedCheck() const;

  std::vector<CheckRecord> checks;
  std::map<SourceLanguage, std::map<ZQCheckID, unsigned>> checkCounts;
  std::optional<FilePosition> loopExample;
};

} // namespace talvo

#endif
