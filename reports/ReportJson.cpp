#include "reports/ReportJson.h"

#include "cli/Tool.h"
#include "driver/OutputStreams.h"
#include "reports/ChecksReportWriter.h"
#include "reports/JsonReportWriter.h"
#include "reports/RoiReport.h"
#include "reports/ScreeningReport.h"

using namespace llvm;

namespace talvo {
namespace {

void writeScreeningSection(const ReportJsonContext &Context,
                           JsonReportWriter &Writer) {
  writeScreeningJson(Context.streams, Context.results.statistics,
                     Context.results.checks, Context.stats, Context.tool,
                     Writer);
}

void writeChecksSection(const ReportJsonContext &Context,
                        JsonReportWriter &Writer) {
  writeChecksJson(Context.results.checks, Writer);
}

void writeRoiSection(const ReportJsonContext &Context,
                     JsonReportWriter &Writer) {
  writeRoiJson(Context.results.checks, Context.checkIds, Context.stats,
               Context.tool, Writer);
}

/// "Rewrites" groups the AutoFix results by kind.
void writeRewritesSection(const ReportJsonContext &,
                          JsonReportWriter &Writer) {
  Writer.json->attributeObject("Rewrites", [&] {
    for (StringRef Group : {"Parallelization", "Memory", "Modernization"})
      Writer.json->attributeObject(Group, [] {});
  });
}

const ReportJsonSection Sections[] = {
    {"Support", nullptr},
    {"Technical Debt", nullptr},
    {"Screening", writeScreeningSection},
    {"Checks", writeChecksSection},
    {"Roi Report", writeRoiSection},
    {"Compiler Efficiency", nullptr},
    {"LoopSummary", nullptr},
    {"Datascoping", nullptr},
    {"MemoryFootprint", nullptr},
    {"MemoryAccesses", nullptr},
    {"FLOPS", nullptr},
    {"Rewrites", writeRewritesSection},
};

} // namespace

ArrayRef<ReportJsonSection> getReportJsonSections() { return Sections; }

void writeReportJson(OutputStreams &Streams, const ReportResults &Results,
                     const TalvoExecutionStats &Stats,
                     ArrayRef<ZQCheckID> CheckIds, Tool &TheTool) {
  JsonReportWriter Writer;
  openJsonReport(Writer, TheTool.executionInfo, Streams, 1);
  ReportJsonContext Context{Streams, Results, Stats, CheckIds, TheTool};
  for (const ReportJsonSection &Section : Sections) {
    if (Section.write)
      Section.write(Context, Writer);
    else
      Writer.json->attributeObject(Section.key, [] {});
  }
  closeJsonReport(Writer);
}

} // namespace talvo
