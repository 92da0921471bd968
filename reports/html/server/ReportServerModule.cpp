/*
 * Serves a fixed set of in-memory files over HTTP on a free port until the caller asks for a stop.
 * serveFiles indexes the files by path, binds, installs the handlers, tells the caller the port
 * and then blocks in the accept loop. Each request first passes the checks of the pre-routing
 * handler and then a lookup in the map. A watcher thread polls the caller's stop_requested and
 * ends the loop.
 */
#include "reports/html/server/ReportServerModule.h"

#include "reports/html/server/ConnectionThreads.h"
#include "reports/html/server/PipelinedServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace talvo {
namespace {

// Views into the caller's buffers, not copies: the files given in the TalvoFileServer must stay
// valid until serveFiles returns.
struct ServedFile {
  std::string_view content;
  const char *mimeType;
};

bool equalsInsensitive(std::string_view L, std::string_view R) {
  return L.size() == R.size() &&
         std::equal(L.begin(), L.end(), R.begin(), [](char A, char B) {
           // std::tolower is undefined for negative values, which a plain char above 127 can have,
           // hence the casts.
           return std::tolower(static_cast<unsigned char>(A)) ==
                  std::tolower(static_cast<unsigned char>(B));
         });
}

/// Whether a request's Host header names this server: its address or
/// "localhost", with the server's port.
bool isOwnHost(std::string_view Host, std::string_view Address, int Port) {
  // With port 8080, "LocalHost:8080" ends in ":8080" and leaves "LocalHost", which matches. A host
  // without the port is refused, even if the name is right.
  std::string Suffix = ":" + std::to_string(Port);
  if (Host.size() < Suffix.size() ||
      Host.substr(Host.size() - Suffix.size()) != Suffix)
    return false;
  Host.remove_suffix(Suffix.size());
  return Host == Address || equalsInsensitive(Host, "localhost");
}

void setCommonHeaders(httplib::Response &Response) {
  Response.set_header("Cache-Control", "no-store");
  Response.set_header("X-Content-Type-Options", "nosniff");
  Response.set_header("X-Frame-Options", "DENY");
  Response.set_header("Referrer-Policy", "no-referrer");
  Response.set_header("Content-Security-Policy",
                      "default-src 'self'; style-src 'self' 'unsafe-inline'; "
                      "img-src 'self' data:; frame-ancestors 'none'");
}

// Refusals carry the common headers too, so error answers are not cached either.
void refuse(httplib::Response &Response, int Status, const char *Text) {
  Response.status = Status;
  setCommonHeaders(Response);
  Response.set_content(Text, "text/plain; charset=utf-8");
}

int serveFiles(const TalvoFileServer &Spec) {
  std::string Address = Spec.address;
  std::unordered_map<std::string, ServedFile> Files;
  for (size_t I = 0; I < Spec.file_count; ++I) {
    const TalvoServedFile &File = Spec.files[I];
    // If two files share a path, the later one replaces the earlier.
    Files[std::string(File.path, File.path_size)] = {
        std::string_view(File.content, File.content_size), File.mime_type};
  }

  PipelinedServer Server;
  // A client that stays silent is let go after a second; one that sends
  // slowly holds only its own connection.
  Server.set_keep_alive_timeout(1);
  Server.set_read_timeout(2);
  Server.set_write_timeout(5);
  int Port = Server.bindToAnyPort(Address);
  if (Port <= 0)
    return 0;

  size_t MaxConnections = Spec.max_connections;
  // Set after binding because the queue needs the port to find its connections at shutdown.
  // max_connections must be at least 1, since with 0 enqueue would wait for a free place forever.
  Server.new_task_queue = [MaxConnections, Port] {
    return new ConnectionThreads(MaxConnections, Port);
  };
  Server.set_pre_routing_handler([Port, &Address](
                                     const httplib::Request &Request,
                                     httplib::Response &Response) {
    // get_header_value below looks at one value only, so a request with several Host headers is
    // refused before that check.
    if (Request.get_header_value_count("Host") > 1) {
      refuse(Response, 400, "Bad Request\n");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!isOwnHost(Request.get_header_value("Host"), Address, Port)) {
      refuse(Response, 403, "Forbidden\n");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (Request.method != "GET" && Request.method != "HEAD") {
      refuse(Response, 405, "Method Not Allowed\n");
      Response.set_header("Allow", "GET, HEAD");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  Server.Get(".*", [&Files](const httplib::Request &Request,
                            httplib::Response &Response) {
    // The path is just a key of the map and never reaches the file system. httplib routes HEAD
    // requests through the Get handlers as well.
    auto It = Files.find(Request.path == "/" ? "/index.html" : Request.path);
    if (It == Files.end())
      return refuse(Response, 404, "Not Found\n");
    setCommonHeaders(Response);
    Response.set_content(It->second.content.data(), It->second.content.size(),
                         It->second.mimeType);
  });

  // The socket is already listening, so a client that connects during this callback waits in the
  // backlog until the accept loop starts.
  Spec.listening(Spec.payload, Port);

  std::atomic<bool> Listening{true};
  std::thread Watcher([&] {
    while (Listening.load()) {
      // Stopping has no effect before the accept loop runs, so an early request is asked for again
      // every 20 ms; stop_requested should keep answering nonzero. It is called on the watcher's
      // thread, not the caller's.
      if (Spec.stop_requested(Spec.payload) && Server.is_running()) {
        Server.stop();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  Server.listen_after_bind();
  // Lets the watcher end when the loop returned without a stop request. The join must come before
  // the return, because the watcher uses this function's locals by reference.
  Listening.store(false);
  Watcher.join();
  return Port;
}

} // namespace
} // namespace talvo

// Exported under its plain C name, which must match TALVO_REPORT_SERVER_ENTRY. Server must not be
// null.
extern "C" __attribute__((visibility("default"))) int
talvo_serve_files(const TalvoFileServer *Server) {
  return talvo::serveFiles(*Server);
}

// The module's entry has the type the tool looks it up as.
[[maybe_unused]] static constexpr TalvoServeFilesFn EntryType =
    talvo_serve_files;
