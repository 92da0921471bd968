// The dispatch of a report printed as text or as one JSON document.
#ifndef TALVO_REPORTS_TEXTORJSONREPORT_H
#define TALVO_REPORTS_TEXTORJSONREPORT_H

#include "llvm/ADT/STLFunctionalExtras.h"

namespace talvo {

class JsonReportWriter;
struct ExecutionInfo;
struct OutputStreams;

/// In the Text format PrintText; in Json one document on the streams'
/// output holding what WriteJson writes, then "TalvoExecutionInfo"; nothing
/// in the other formats.
void writeTextOrJsonReport(
    OutputStreams &Streams, const ExecutionInfo &Info,
    llvm::function_ref<void()> PrintText,
    llvm::function_ref<void(JsonReportWriter &)> WriteJson);

} // namespace talvo

#endif
