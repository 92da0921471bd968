/*
 * Builds the report document by walking a fixed table of sections between opening and closing one
 * JSON writer. The small functions here give the differing section writers one common signature,
 * so that the table can hold them as plain function pointers. Each picks what its writer needs out
 * of the shared context and passes on either the whole JsonReportWriter or just its inner JSON
 * stream. The sections run one after another on the same results object, so a change that one
 * makes to it is visible to those after it.
 */
#include "reports/ReportJson.h"

#include "cli/Tool.h"
#include "reports/ChecksReportWriter.h"
#include "reports/CompilerEfficiencyReport.h"
#include "reports/JsonReportWriter.h"
#include "reports/LoopReports.h"
#include "reports/RewritesJson.h"
#include "reports/RoiReport.h"
#include "reports/ScreeningReport.h"
#include "reports/SupportReport.h"
#include "reports/TechnicalDebtReport.h"
#include "support/OutputStreams.h"

using namespace llvm;

namespace talvo {
namespace {

void writeSupportSection(const ReportJsonContext &Context,
                         JsonReportWriter &Writer) {
  // argv0 may be null, so an empty string is passed in its place.
  writeSupportJson(Context.results.support, Context.results.checks,
                   *Writer.json,
                   Context.tool.argv0 ? Context.tool.argv0 : "");
}

void writeTechnicalDebtSection(const ReportJsonContext &Context,
                               JsonReportWriter &Writer) {
  writeTechnicalDebtJson(Context.streams, Context.results.technicalDebt,
                         Context.tool, Writer);
}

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

void writeCompilerEfficiencySection(const ReportJsonContext &Context,
                                    JsonReportWriter &Writer) {
  // The records are passed on even when the vector is empty, as it is outside compiler-driven
  // mode; the section is not skipped here.
  writeCompilerEfficiencyJson(Context.streams, Context.tool,
                              Context.results.compilerEfficiency,
                              *Writer.json);
}

void writeLoopSummarySection(const ReportJsonContext &Context,
                             JsonReportWriter &Writer) {
  // Context is const, but its members are references, so the loop results can still be modified
  // through it. The writers that take them by non-const reference depend on this.
  writeLoopSummaryJson(Context.streams, Context.results.loops, Context.tool,
                       *Writer.json);
}

void writeDatascopingSection(const ReportJsonContext &Context,
                             JsonReportWriter &Writer) {
  writeDatascopingJson(Context.results.loops, Context.tool, *Writer.json);
}

void writeMemoryFootprintSection(const ReportJsonContext &Context,
                                 JsonReportWriter &Writer) {
  writeMemoryFootprintJson(Context.results.loops, Context.tool, *Writer.json);
}

void writeMemoryAccessesSection(const ReportJsonContext &Context,
                                JsonReportWriter &Writer) {
  writeMemoryAccessesJson(Context.results.loops, *Writer.json);
}

void writeFLOPSSection(const ReportJsonContext &Context,
                       JsonReportWriter &Writer) {
  writeFLOPSJson(Context.results.loops, *Writer.json);
}

/// "Rewrites" groups the AutoFix results by kind.
void writeRewritesSection(const ReportJsonContext &Context,
                          JsonReportWriter &Writer) {
  // The attribute is opened here because writeRewritesJson writes only the members of the object.
  // The key is therefore spelled both here and in the table, and the two must be kept the same.
  Writer.json->attributeObject("Rewrites", [&] {
    writeRewritesJson(Context.streams, Context.results.rewrites,
                      *Writer.json);
  });
}

// The order of the entries is the order of the document. writeReportJson uses a key from this
// table only for an entry whose writer is null; otherwise the writer function is responsible for
// its own key, so renaming a section here alone does not change the output.
const ReportJsonSection Sections[] = {
    {"Support", writeSupportSection},
    {"Technical Debt", writeTechnicalDebtSection},
    {"Screening", writeScreeningSection},
    {"Checks", writeChecksSection},
    {"Roi Report", writeRoiSection},
    {"Compiler Efficiency", writeCompilerEfficiencySection},
    {"LoopSummary", writeLoopSummarySection},
    {"Datascoping", writeDatascopingSection},
    {"MemoryFootprint", writeMemoryFootprintSection},
    {"MemoryAccesses", writeMemoryAccessesSection},
    {"FLOPS", writeFLOPSSection},
    {"Rewrites", writeRewritesSection},
};

} // namespace

// The returned view refers to a static array, so it stays valid for the whole run and callers need
// not copy it.
ArrayRef<ReportJsonSection> getReportJsonSections() { return Sections; }

void writeReportJson(OutputStreams &Streams, ReportResults &Results,
                     const TalvoExecutionStats &Stats,
                     ArrayRef<ZQCheckID> CheckIds, Tool &TheTool) {
  JsonReportWriter Writer;
  // The report must be opened before the first section, since the sections write through
  // Writer.json, and closed only after the last one.
  openJsonReport(Writer, TheTool.executionInfo, Streams, 1);
  ReportJsonContext Context{Streams, Results, Stats, CheckIds, TheTool};
  for (const ReportJsonSection &Section : Sections) {
    // A null writer still yields its key with an empty object, so a reader of the document finds
    // the attribute in its usual place.
    if (Section.write)
      Section.write(Context, Writer);
    else
      Writer.json->attributeObject(Section.key, [] {});
  }
  closeJsonReport(Writer);
}

} // namespace talvo
