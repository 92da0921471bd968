// What the report subcommand collects in its one visit, for its JSON
// document and its HTML report.
#ifndef TALVO_RESULTS_REPORTRESULTS_H
#define TALVO_RESULTS_REPORTRESULTS_H

#include "results/ChecksReport.h"
#include "results/ProjectStatistics.h"

namespace talvo {

struct ReportResults {
  ChecksReport checks;
  /// Per-file statistics keyed by absolute path.
  ProjectStatisticsMap statistics;
};

} // namespace talvo

#endif
