// The HTML report's HTTP server is a module of its own, loaded only when a
// report is served: the HTTP, TLS and compression libraries it links then
// cost nothing to the runs that serve nothing (they would otherwise be
// loaded, relocated and initialised at every start). The tool and the module
// share this C interface only.
#ifndef TALVO_REPORTS_HTML_SERVER_REPORTSERVERMODULE_H
#define TALVO_REPORTS_HTML_SERVER_REPORTSERVERMODULE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The module's file name, found through the tool's run path.
#define TALVO_REPORT_SERVER_MODULE "libtalvo-report-server.so"
/// The name of its `TalvoServeFilesFn`.
#define TALVO_REPORT_SERVER_ENTRY "talvo_serve_files"

/// One file served, at `path` (it starts with "/"); "/" serves
/// "/index.html".
typedef struct {
  const char *path;
  size_t path_size;
  const char *content;
  size_t content_size;
  const char *mime_type;
} TalvoServedFile;

typedef struct {
  /// The IPv4 address listened on; requests must name it, or "localhost",
  /// with the port as their host.
  const char *address;
  const TalvoServedFile *files;
  size_t file_count;
  /// Connections served at once; more wait until one ends.
  size_t max_connections;
  void *payload;
  /// Called once the server listens on \p port, before it serves.
  void (*listening)(void *payload, int port);
  /// Asked while the server runs; the server stops once it answers nonzero.
  int (*stop_requested)(void *payload);
} TalvoFileServer;

/// Serves the files on a free port until `stop_requested` answers nonzero;
/// answers that port, or 0 when no port could be bound (nothing is served
/// and `listening` is not called).
typedef int (*TalvoServeFilesFn)(const TalvoFileServer *server);

#ifdef __cplusplus
}
#endif

#endif
