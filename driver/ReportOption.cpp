#include "driver/ReportOption.h"

#include "cli/Tool.h"
#include "driver/VisitorPipeline.h"
#include "driver/visitors/MultipleVisitor.h"
#include "reports/ReportJson.h"
#include "reports/html/HtmlReportServer.h"
#include "reports/html/HtmlReportWriter.h"
#include "results/CheckCollectionVisitors.h"
#include "results/ProjectStatsVisitor.h"

namespace talvo {

VisitorPtr ReportOption::createVisitor() {
  ChecksReport &Checks = results.checks;
  VisitorPtr Collectors[] = {
      std::make_shared<CheckTableVisitor>(Checks.occurrences),
      std::make_shared<ChecksVisitor>(tool, compilers, Checks.checks),
      std::make_shared<LoopExampleVisitor>(Checks.loopExample),
      std::make_shared<ProjectStatsVisitor>(results.statistics),
  };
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
