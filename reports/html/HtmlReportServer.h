// The local HTTP server that shows the HTML report in the user's browser.
#ifndef TALVO_REPORTS_HTML_HTMLREPORTSERVER_H
#define TALVO_REPORTS_HTML_HTMLREPORTSERVER_H

#include "llvm/ADT/StringRef.h"

namespace talvo {

struct OutputStreams;
class Tool;

/// When the run's HTTP server is enabled, serves the report files in
/// Directory on 127.0.0.1 at a free port until an interrupt or termination
/// signal, then removes Directory unless the user named it. Only the
/// report's own files are served, as they were when serving began, and only
/// to requests that name this server as their host. Returns at once when the
/// server is disabled; a server that cannot start is an error and the
/// directory is kept and false returned.
bool serveHtmlReport(OutputStreams &Streams, llvm::StringRef Directory,
                     Tool &TheTool);

} // namespace talvo

#endif
