// What the report subcommand collects in its one visit, for its JSON
// document and its HTML report.
#ifndef TALVO_REPORTS_REPORTRESULTS_H
#define TALVO_REPORTS_REPORTRESULTS_H

#include "autofix/ReportRewriteResults.h"
#include "results/ChecksReport.h"
#include "results/CompilerEfficiency.h"
#include "results/LoopData.h"
#include "results/ProjectStatistics.h"
#include "results/SupportStatistics.h"
#include "results/TechnicalDebtData.h"

#include <vector>

namespace talvo {

struct ReportResults {
  SupportStatistics support;
  ChecksReport checks;
  /// Filled in compiler-driven mode only.
  std::vector<CompilerEfficiencyRecord> compilerEfficiency;
  /// The loop summary that the compiler-efficiency records look their
  /// loops up in; compiler-driven mode only.
  LoopResults compilerEfficiencyLoops;
  /// The loop reports: summary, FLOPS, data scoping, footprint, accesses.
  LoopResults loops;
  TechnicalDebtData technicalDebt;
  /// Per-file statistics keyed by absolute path.
  ProjectStatisticsMap statistics;
  /// What every AutoFix would do, without rewriting anything.
  ReportRewriteResults rewrites;
};

} // namespace talvo

#endif
