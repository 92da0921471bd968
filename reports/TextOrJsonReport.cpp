/*
 * Runs one of two callbacks by output format, with the JSON one bracketed by the calls that open
 * and close its document.
 */
#include "reports/TextOrJsonReport.h"

#include "reports/JsonReportWriter.h"
#include "support/OutputStreams.h"

namespace talvo {

void writeTextOrJsonReport(
    OutputStreams &Streams, const ExecutionInfo &Info,
    llvm::function_ref<void()> PrintText,
    llvm::function_ref<void(JsonReportWriter &)> WriteJson) {
  switch (Streams.format) {
  case OutputFormat::Text:
    PrintText();
    break;
  case OutputFormat::Json: {
    JsonReportWriter Writer;
    openJsonReport(Writer, Info, Streams, 1);
    WriteJson(Writer);
    closeJsonReport(Writer);
    break;
  }
  // Listed by name without a default, so the compiler can warn when a format is added.
  case OutputFormat::Html:
  case OutputFormat::Csv:
  case OutputFormat::Sarif:
    break;
  }
}

} // namespace talvo
