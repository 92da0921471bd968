/*
 * Implements the checks, screening and support actions, which share one shape. createVisitor
 * builds the visitors around result members of the action and wraps them in a pipeline with all
 * stages. report then writes the output from those same members, and leaveResultsToExit finally
 * gives them away. The calls therefore have to come in that order.
 */
#include "driver/AnalysisActions.h"

#include "cli/Tool.h"
#include "driver/VisitorPipeline.h"
#include "reports/ChecksReportWriter.h"
#include "reports/ScreeningReport.h"
#include "reports/SupportReport.h"
#include "results/CheckCollectionVisitors.h"
#include "results/ProjectStatsVisitor.h"
#include "support/LeaveToExit.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

namespace talvo {

// The visitors kept in members stay reachable for the action after the pipeline is composed.
// Summary mode needs both text output and no verbose flag; any other combination turns it off.
VisitorPtr ChecksOption::createVisitor() {
  auto Stats = makeVisitor<ProjectStatsVisitor>(statistics);
  Stats->shareLineCounts(lineCounts);
  checksVisitor =
      makeVisitor<ChecksVisitor>(tool, compilers, checksReport.checks);
  // The text report without --verbose shows a line per check.
  checksVisitor->setSummaryOnly(streams.format == OutputFormat::Text &&
                                !tool.arguments.isChecksReportVerbose());
  checkTableVisitor =
      makeVisitor<CheckTableVisitor>(checksReport.occurrences);
  loopExampleVisitor =
      makeVisitor<LoopExampleVisitor>(checksReport.loopExample);
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor(
          {Stats, checksVisitor, checkTableVisitor, loopExampleVisitor}),
      streams, AllStages);
}

void ChecksOption::report() {
  // The writer returns false on failure, which is kept in reportFailed; the failures title is
  // printed in either case.
  reportFailed = !writeChecksText(streams, statistics, checksReport, stats,
                                 analysisTime, tool);
  printFailuresTitle();
}

VisitorPtr ScreeningOption::createVisitor() {
  projectStatsVisitor = makeVisitor<ProjectStatsVisitor>(statistics);
  checkTableVisitor =
      makeVisitor<CheckTableVisitor>(checksReport.occurrences);
  checksVisitor =
      makeVisitor<ChecksVisitor>(tool, compilers, checksReport.checks);
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor(
          {projectStatsVisitor, checkTableVisitor, checksVisitor}),
      streams, AllStages);
}

void ScreeningOption::report() {
  // The outcome is stored before the base class report runs, and that runs even if writing failed.
  reportFailed = !writeScreeningText(streams, statistics, checksReport, stats, tool);
  AnalysisAction::report();
}

// Keeps no pointers to its visitors, since report needs only the support and checksReport members.
VisitorPtr SupportOption::createVisitor() {
  return composeVisitorPipeline(
      *this,
      makeMultipleVisitor(
          {makeVisitor<ChecksVisitor>(tool, compilers,
                                           checksReport.checks),
           makeVisitor<InvocationSupportStatsVisitor>(support),
           makeVisitor<FunctionSupportStatsVisitor>(support.functions),
           makeVisitor<LoopSupportStatsVisitor>(support.loops)}),
      streams, AllStages);
}

void SupportOption::report() {
  printSupportReport(streams, tool, support, checksReport);
}

void ChecksOption::leaveResultsToExit() {
  // Hands the results over as movable values, so nothing may read these members afterwards; report
  // has to be finished by then.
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
