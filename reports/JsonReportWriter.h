// The frame of every JSON document of the reports: the top-level object and
// its closing "TalvoExecutionInfo" attribute.
#ifndef TALVO_REPORTS_JSONREPORTWRITER_H
#define TALVO_REPORTS_JSONREPORTWRITER_H

#include "llvm/Support/JSON.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>

namespace talvo {

struct ExecutionInfo;
struct OutputStreams;

/// One JSON document. Between opening and closing, reports write their
/// attributes into the open top-level object through `json`. A writer that
/// goes out of scope still open is closed.
class JsonReportWriter {
public:
  JsonReportWriter() = default;
  JsonReportWriter(const JsonReportWriter &) = delete;
  JsonReportWriter &operator=(const JsonReportWriter &) = delete;
  ~JsonReportWriter();

  bool isOpen() const { return json.has_value(); }

  std::optional<llvm::json::OStream> json;
  const ExecutionInfo *executionInfo = nullptr;
  bool testable = false;
};

/// Opens the document on the main output stream of Streams; test-friendly
/// output follows their Testable bit.
void openJsonReport(JsonReportWriter &Writer, const ExecutionInfo &Info,
                    OutputStreams &Streams, unsigned Indent);
void openJsonReportOnStream(JsonReportWriter &Writer, const ExecutionInfo &Info,
                            llvm::raw_ostream &OS, bool Testable,
                            unsigned Indent);
/// Writes "TalvoExecutionInfo" and the closing brace, with no line break.
void closeJsonReport(JsonReportWriter &Writer);

/// The attribute "TalvoExecutionInfo"; fixed version and times when
/// Testable is set.
void writeExecutionInfo(llvm::json::OStream &JSON, const ExecutionInfo &Info,
                        bool Testable);

} // namespace talvo

#endif
