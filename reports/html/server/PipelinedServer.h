// The report's HTTP server. Each connection reads through one buffered
// stream for as long as it is kept alive, so that requests a client sends
// back to back without waiting for the answers (pipelining) are each
// answered in turn: httplib's own connection loop reads every request
// through a fresh stream, and what a stream had read ahead of its request
// was lost with it. The listening socket takes a backlog deep enough for a
// burst of connections opened at once, which httplib's default of five
// would turn away to retry a second later.
#ifndef TALVO_REPORTS_HTML_SERVER_PIPELINEDSERVER_H
#define TALVO_REPORTS_HTML_SERVER_PIPELINEDSERVER_H

#include <httplib.h>

#include <string>

namespace talvo {

class PipelinedServer final : public httplib::Server {
public:
  /// Connections that may wait to be accepted.
  static constexpr int ListenBacklog = 1024;

  PipelinedServer();

  /// Binds \p Address on a free port and listens with ListenBacklog; answers
  /// the port, or 0 when none could be bound.
  int bindToAnyPort(const std::string &Address);

private:
  bool process_and_close_socket(socket_t Socket) override;

  socket_t listening = INVALID_SOCKET;
};

} // namespace talvo

#endif
