// The JSON document of the report subcommand: every project report of the
// run under one top-level object, in a fixed order.
#ifndef TALVO_REPORTS_REPORTJSON_H
#define TALVO_REPORTS_REPORTJSON_H

#include "reports/ReportResults.h"
#include "results/TalvoExecutionStats.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

namespace talvo {

struct JsonReportWriter;
struct OutputStreams;
class Tool;

/// What every section of the document is given.
struct ReportJsonContext {
  OutputStreams &streams;
  /// The writers of the loop sections sort their entries in place.
  ReportResults &results;
  const TalvoExecutionStats &stats;
  /// The enabled checks of the run.
  llvm::ArrayRef<ZQCheckID> checkIds;
  Tool &tool;
};

/// One top-level attribute of the document. A section without a writer
/// yet is written as an empty object.
struct ReportJsonSection {
  llvm::StringRef key;
  void (*write)(const ReportJsonContext &Context, JsonReportWriter &Writer);
};

/// The sections in the order the document holds them; "TalvoExecutionInfo"
/// follows them.
llvm::ArrayRef<ReportJsonSection> getReportJsonSections();

/// Writes the document on the main output stream of Streams, indented one
/// space per level, without a final line feed.
void writeReportJson(OutputStreams &Streams, ReportResults &Results,
                     const TalvoExecutionStats &Stats,
                     llvm::ArrayRef<ZQCheckID> CheckIds, Tool &TheTool);

} // namespace talvo

#endif
