/*
 * Frames a report as one JSON object: opening begins the object, callers add attributes through
 * the writer, and closing appends the execution details and ends it. The destructor closes a
 * writer that is still open. The writer keeps only a pointer to the execution info, so that object
 * has to live until the close.
 */
#include "reports/JsonReportWriter.h"

#include "cli/Tool.h"
#include "reports/TableRenderer.h"
#include "support/ArgumentFlag.h"
#include "support/OutputStreams.h"

#include "BuildSettings.h"

#include "llvm/Support/Chrono.h"
#include "llvm/Support/FormatVariadic.h"

#include <chrono>

using namespace llvm;

namespace talvo {

JsonReportWriter::~JsonReportWriter() {
  if (isOpen())
    closeJsonReport(*this);
}

void openJsonReportOnStream(JsonReportWriter &Writer, const ExecutionInfo &Info,
                            raw_ostream &OS, bool Testable, unsigned Indent) {
  Writer.json.emplace(OS, Indent);
  Writer.executionInfo = &Info;
  Writer.testable = Testable;
  Writer.json->objectBegin();
}

void openJsonReport(JsonReportWriter &Writer, const ExecutionInfo &Info,
                    OutputStreams &Streams, unsigned Indent) {
  openJsonReportOnStream(Writer, Info, Streams.output,
                         Streams.flags & ArgumentFlag::Testable, Indent);
}

// Needs an open writer. The reset is what makes isOpen() false; without it the destructor would
// write the closing part a second time.
void closeJsonReport(JsonReportWriter &Writer) {
  writeExecutionInfo(*Writer.json, *Writer.executionInfo, Writer.testable);
  Writer.json->objectEnd();
  Writer.json.reset();
}

void writeExecutionInfo(json::OStream &JSON, const ExecutionInfo &Info,
                        bool Testable) {
  // Zero puts both timestamps at 1970-01-01T00:00:00Z, so they do not differ between test runs.
  int64_t Start = Testable ? 0 : Info.StartTime;
  sys::UtcTime<std::chrono::seconds> StartUtc{std::chrono::seconds(Start)};
  JSON.attributeObject("TalvoExecutionInfo", [&] {
    JSON.attribute("Version", Testable ? "XXXX.Y.Z" : TALVO_VERSION_TEXT);
    JSON.attribute("TimestampEpochSeconds", Start);
    JSON.attribute("TimestampUTC", formatv("{0:%FT%TZ}", StartUtc).str());
    JSON.attribute("Command", toJsonText(Info.CommandLine));
    JSON.attribute("Cwd", toJsonText(Info.WorkingDirectory));
    if (Info.CompilationDatabasePath)
      JSON.attribute("CompileCommandPath",
                     toJsonText(*Info.CompilationDatabasePath));
    else
      JSON.attribute("CompileCommandPath", nullptr);
    // The division drops the remainder: an AnalysisTime of 2500000 is written as 2.
    JSON.attribute("AnalysisDurationMs",
                   Testable ? 0 : static_cast<int64_t>(Info.AnalysisTime / 1000000));
  });
}

} // namespace talvo
