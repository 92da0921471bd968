#include "driver/ReportOption.h"

#include "autofix/ReportRewriteResults.h"
#include "cli/Tool.h"
#include "driver/ModuleConfigs.h"
#include "driver/VisitConfiguration.h"
#include "driver/VisitorPipeline.h"
#include "reports/ReportJson.h"
#include "reports/html/HtmlReportServer.h"
#include "reports/html/HtmlReportWriter.h"
#include "results/CheckCollectionVisitors.h"
#include "results/LoopData.h"
#include "results/ProjectStatsVisitor.h"
#include "results/SupportStatistics.h"
#include "results/TechnicalDebtVisitor.h"
#include "visitors/MakeVisitor.h"
#include "visitors/MultipleVisitor.h"

namespace talvo {

VisitorPtr ReportOption::createVisitor() {
  ChecksReport &Checks = results.checks;
  LoopResults &Loops = results.loops;
  // With one target compiler the SIMD rewrites are verified with its
  // report; the pipeline's outer filter compiles the unchanged sources.
  std::optional<ReportSimdVerification> Simd;
  if (visitConfiguration.compilerDrivenMode &&
      countDatabaseCompilers(visitConfiguration.compilationDatabase
                                 ? visitConfiguration.compilationDatabase->get()
                                 : nullptr,
                             compilers) == 1)
    Simd.emplace(ReportSimdVerification{vectorizationResults, streams, tool});
  std::vector<VisitorPtr> Collectors = makeReportDirectiveVisitors(
      results.rewrites, compilers, visitConfiguration.compilerDrivenMode,
      tool.arguments.hasGodMode(), Simd);
  VisitorPtr Reports[] = {
      makeVisitor<InvocationSupportStatsVisitor>(results.support),
      makeVisitor<FunctionSupportStatsVisitor>(results.support.functions),
      makeVisitor<LoopSupportStatsVisitor>(results.support.loops),
      makeVisitor<CheckTableVisitor>(Checks.occurrences),
      makeVisitor<ChecksVisitor>(tool, compilers, Checks.checks),
      makeVisitor<LoopExampleVisitor>(Checks.loopExample),
      makeVisitor<LoopSummaryVisitor>(Loops.summaries),
      makeVisitor<LoopFLOPSVisitor>(Loops.flops),
      makeVisitor<LoopDatascopingVisitor>(Loops.datascoping,
                                               OpenMPParadigm::Multi),
      makeVisitor<LoopMemoryFootprintVisitor>(Loops.memoryFootprint,
                                                   /*PerAccess=*/true),
      makeVisitor<LoopMemoryAccessesVisitor>(Loops.memoryAccesses),
      makeVisitor<TechnicalDebtVisitor>(results.technicalDebt),
      makeVisitor<ProjectStatsVisitor>(results.statistics),
  };
  Collectors.insert(Collectors.end(), std::begin(Reports), std::end(Reports));
  if (visitConfiguration.compilerDrivenMode) {
    // The compiler-efficiency records find their loops in a summary of
    // their own, so that they see only the loops of this run.
    auto Summary = makeVisitor<LoopSummaryVisitor>(
        results.compilerEfficiencyLoops.summaries);
    Collectors.push_back(Summary);
    Collectors.push_back(makeCompilerEfficiencyVisitor(
        results.compilerEfficiency, getSilentOutputStreams(), compilers,
        *Summary));
  }
  // The visit goes on while any report still wants events.
  return composeVisitorPipeline(
      *this, makeMultipleVisitor(Collectors, StopMode::WhenAll), streams,
      AllStages);
}

void ReportOption::report() {
  switch (streams.format) {
  case OutputFormat::Json:
    writeReportJson(streams, results, stats, getCheckIds(), tool);
    break;
  case OutputFormat::Text:
  case OutputFormat::Html: {
    // The server runs until the user stops it: everything before it must
    // be on the terminal by then.
    endBuffering();
    std::optional<std::string> Directory =
        writeHtmlReport(streams, results.statistics, results.checks, stats,
                        tool, tool.arguments.getHtmlOutputDirectory());
    reportFailed = !Directory || !serveHtmlReport(streams, *Directory, tool);
    break;
  }
  case OutputFormat::Csv:
  case OutputFormat::Sarif:
    break;
  }
}

} // namespace talvo
