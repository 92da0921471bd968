// The HTML report directory: report.js with the screening results and the
// checks, and the page files that show them.
#ifndef TALVO_REPORTS_HTML_HTMLREPORTWRITER_H
#define TALVO_REPORTS_HTML_HTMLREPORTWRITER_H

#include "results/ProjectStatistics.h"
#include "results/TalvoExecutionStats.h"

#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo {

struct ChecksReport;
struct OutputStreams;
class Tool;

/// Writes the report into OutputDirectory, which must not exist yet, or
/// into a new private directory "talvo-report-XXXXXX" in the system's
/// temporary directory. Directories are created 0700 and files 0600. Returns
/// the directory's path, or nothing after an error, which is reported on
/// the streams (the directory and what was written so far stay).
std::optional<std::string>
writeHtmlReport(OutputStreams &Streams, const ProjectStatisticsMap &Statistics,
                const ChecksReport &Checks, const TalvoExecutionStats &Stats,
                Tool &TheTool, std::optional<llvm::StringRef> OutputDirectory);

/// For the checks and screening reports in the HTML format: the report
/// directory when one was given, then a line feed. False when the report
/// could not be written (the error is on the streams).
bool writeHtmlReportIfRequested(OutputStreams &Streams,
                                const ProjectStatisticsMap &Statistics,
                                const ChecksReport &Checks,
                                const TalvoExecutionStats &Stats,
                                Tool &TheTool);

/// The report's files, relative to its directory: report.js, then every
/// asset.
llvm::SmallVector<llvm::StringRef, 12> getHtmlReportFileNames();

} // namespace talvo

#endif
