// The report of the checks subcommand: text, JSON "Checks" and SARIF.
#ifndef TALVO_REPORTS_CHECKSREPORTWRITER_H
#define TALVO_REPORTS_CHECKSREPORTWRITER_H

#include "reports/JsonReportWriter.h"
#include "reports/SarifLog.h"
#include "results/CheckRecordOrder.h"
#include "results/ChecksReport.h"
#include "results/ProjectStatistics.h"
#include "results/TalvoExecutionStats.h"
#include "support/ColoredStream.h"
#include "support/SourceLineCache.h"

#include "llvm/ADT/ArrayRef.h"

namespace talvo {

class Tool;
struct OutputStreams;

/// The checks report in the format of Streams: text, JSON or SARIF on its
/// output stream; nothing for CSV. False when the report could not be
/// written.
bool writeChecksText(OutputStreams &Streams,
                     const ProjectStatisticsMap &Statistics,
                     const ChecksReport &Report,
                     const TalvoExecutionStats &Stats,
                     const TimeSpan &AnalysisTime, Tool &TheTool);

/// The text report: missing modules, the quality and optimization
/// sections, then the suggestions.
void printChecksReportText(raw_colored_ostream &OS, const ChecksReport &Report,
                           const TalvoExecutionStats &Stats, Tool &TheTool);
/// Each record as printCheckEntry writes it, one source cache for all.
void printCheckEntries(raw_colored_ostream &OS,
                       llvm::ArrayRef<const CheckRecord *> Records,
                       uint32_t Flags);
/// The attribute "Checks": one object per record in report order.
void writeChecksJson(const ChecksReport &Report, JsonReportWriter &Writer);
/// One check object into an open array.
void writeCheckJson(const CheckRecord &Record, llvm::json::OStream &JSON,
                    SourceLineCache &Cache);
void writeCheckJsonArray(llvm::ArrayRef<CheckRecord> Records,
                         llvm::json::OStream &JSON, SourceLineCache &Cache);
void writeCheckJsonArray(llvm::ArrayRef<const CheckRecord *> Records,
                         llvm::json::OStream &JSON, SourceLineCache &Cache);
/// The SARIF log of the run's checks; Sources are the analysed files.
void writeChecksSarif(llvm::raw_ostream &OS, const ChecksReport &Report,
                      const TimeSpan &Span, const Tool &TheTool,
                      const SarifExecutionOutcome &Outcome,
                      llvm::ArrayRef<std::string> Sources = {});
/// The project of a SARIF log: the database's folder, the sources and
/// whether security checks are ranked (--sast).
SarifProject makeSarifProject(const Tool &TheTool,
                              llvm::ArrayRef<std::string> Sources);
/// The outcome of a run for its SARIF log: failed when Errors is set or
/// files failed, with one notification per language that lost files.
SarifExecutionOutcome makeSarifOutcome(const TalvoExecutionStats &Stats,
                                       bool ErrorsReported);

} // namespace talvo

#endif
