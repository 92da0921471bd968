// The checks of a run: one record per reported check, how often each check
// occurred per language, and the first loop of the visit as an example.
#ifndef TALVO_RESULTS_CHECKSREPORT_H
#define TALVO_RESULTS_CHECKSREPORT_H

#include "results/CheckRecord.h"
#include "support/FilePosition.h"
#include "support/SourceLanguage.h"

#include "zq/Common.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace talvo {

struct ChecksReport {
  /// In the order the checks were reported.
  std::vector<CheckRecord> checks;
  /// Every check event, also those that gave no record.
  std::map<SourceLanguage, std::map<ZQCheckID, uint32_t>> occurrences;
  /// The first loop of the visit with a valid begin position.
  std::optional<FilePosition> loopExample;

  /// Occurrences of Id over all languages.
  int countOccurrences(ZQCheckID Id) const;
  /// Records of Id whose AutoFix is available.
  int countAutoFixable(ZQCheckID Id) const;
  /// The check that ranks first among those that occurred (priority, then
  /// count, then the smaller identifier); 0 when none occurred.
  ZQCheckID findTopRankedCheck() const;
};

} // namespace talvo

#endif
