#include "driver/AnalysisActions.h"

#include "cli/Tool.h"
#include "driver/VisitorPipeline.h"
#include "reports/ChecksReportWriter.h"
#include "reports/ScreeningReport.h"
#include "reports/SupportReport.h"
#include "results/CheckCollectionVisitors.h"
#include "results/ProjectStatsVisitor.h"
#include "support/LeaveToExit.h"
#include "visitors/MultipleVisitor.h"

namespace talvo {

VisitorPtr ChecksOption::createVisitor() {
  auto Stats = std::make_shared<ProjectStatsVisitor>(statistics);
  Stats->shareLineCounts(lineCounts);
  checksVisitor =
      std::make_shared<ChecksVisitor>(tool, compilers, checksReport.checks);
  // The text report without --verbose shows a line per check.
  checksVisitor->setSummaryOnly(streams.format == OutputFormat::Text &&
                                !tool.arguments.isChecksReportVerbose());
  checkTableVisitor =
      std::make_shared<CheckTableVisitor>(checksReport.occurrences);
  loopExampleVisitor =
      std::make_shared<LoopExampleVisitor>(checksReport.loopExample);
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor(
          {Stats, checksVisitor, checkTableVisitor, loopExampleVisitor}),
      streams, AllStages);
}

void ChecksOption::report() {
  reportFailed = !writeChecksText(streams, statistics, checksReport, stats,
                                 analysisTime, tool);
  printFailuresTitle();
}

VisitorPtr ScreeningOption::createVisitor() {
  projectStatsVisitor = std::make_shared<ProjectStatsVisitor>(statistics);
  checkTableVisitor =
      std::make_shared<CheckTableVisitor>(checksReport.occurrences);
  checksVisitor =
      std::make_shared<ChecksVisitor>(tool, compilers, checksReport.checks);
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor(
          {projectStatsVisitor, checkTableVisitor, checksVisitor}),
      streams, AllStages);
}

void ScreeningOption::report() {
  reportFailed = !writeScreeningText(streams, statistics, checksReport, stats, tool);
  AnalysisAction::report();
}

VisitorPtr SupportOption::createVisitor() {
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor(
          {std::make_shared<ChecksVisitor>(tool, compilers,
                                           checksReport.checks),
           std::make_shared<InvocationSupportStatsVisitor>(support),
           std::make_shared<FunctionSupportStatsVisitor>(support.functions),
           std::make_shared<LoopSupportStatsVisitor>(support.loops)}),
      streams, AllStages);
}

void SupportOption::report() {
  printSupportReport(streams, tool, support, checksReport);
}

void ChecksOption::leaveResultsToExit() {
  leaveToExit(std::move(checksReport));
  leaveToExit(std::move(statistics));
}

void ScreeningOption::leaveResultsToExit() {
  leaveToExit(std::move(checksReport));
  leaveToExit(std::move(statistics));
}

void SupportOption::leaveResultsToExit() {
  leaveToExit(std::move(checksReport));
}

} // namespace talvo
