#include "reports/html/HtmlReportServer.h"

#include "cli/ArgumentOptions.h"
#include "cli/OptionTable.h"
#include "cli/Tool.h"
#include "reports/html/ConnectionThreads.h"
#include "reports/html/HtmlReportWriter.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringSwitch.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace llvm;

namespace talvo {
namespace {

constexpr const char *ServerAddress = "127.0.0.1";

/// Connections served at once; more wait until one ends.
constexpr size_t MaxConnections = 512;

struct ServedFile {
  std::string content;
  StringRef mimeType;
};

StringRef getMimeType(StringRef Path) {
  return StringSwitch<StringRef>(sys::path::extension(Path))
      .Case(".html", "text/html; charset=utf-8")
      .Case(".js", "text/javascript; charset=utf-8")
      .Case(".css", "text/css; charset=utf-8")
      .Case(".svg", "image/svg+xml")
      .Case(".ico", "image/png")
      .Default("application/octet-stream");
}

/// Opens Relative (parts separated by "/") below the directory DirFD without
/// following a symbolic link at any part. -1 when that fails.
int openBelowWithoutLinks(int DirFD, StringRef Relative) {
  SmallVector<StringRef, 4> Parts;
  Relative.split(Parts, '/');
  int FD = dup(DirFD);
  for (size_t I = 0; I < Parts.size() && FD >= 0; ++I) {
    bool IsLast = I + 1 == Parts.size();
    int Flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (IsLast ? 0 : O_DIRECTORY);
    int Next = openat(FD, Parts[I].str().c_str(), Flags);
    close(FD);
    FD = Next;
  }
  return FD;
}

/// The report's regular files in Directory, read now. Anything else there,
/// and any file reached through a symbolic link, is left out.
StringMap<ServedFile> loadReportFiles(StringRef Directory) {
  StringMap<ServedFile> Files;
  int DirFD = open(Directory.str().c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (DirFD < 0)
    return Files;
  for (StringRef Name : getHtmlReportFileNames()) {
    int FD = openBelowWithoutLinks(DirFD, Name);
    if (FD < 0)
      continue;
    struct stat Status;
    std::string Content;
    bool Complete = fstat(FD, &Status) == 0 && S_ISREG(Status.st_mode);
    char Buffer[16384];
    while (Complete) {
      ssize_t Read = read(FD, Buffer, sizeof(Buffer));
      if (Read == 0)
        break;
      if (Read < 0 && errno != EINTR)
        Complete = false;
      else if (Read > 0)
        Content.append(Buffer, Read);
    }
    close(FD);
    if (Complete)
      Files["/" + Name.str()] = ServedFile{std::move(Content), getMimeType(Name)};
  }
  close(DirFD);
  return Files;
}

/// Whether a request's Host header names this server: the loopback address
/// or "localhost", with the server's port.
bool isOwnHost(StringRef Host, int Port) {
  std::string Suffix = formatv(":{0}", Port);
  if (!Host.consume_back(Suffix))
    return false;
  return Host == ServerAddress || Host.equals_insensitive("localhost");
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

void refuse(httplib::Response &Response, int Status, const char *Text) {
  Response.status = Status;
  setCommonHeaders(Response);
  Response.set_content(Text, "text/plain; charset=utf-8");
}

/// Set by the stop signals while the server runs; the watcher thread stops
/// the server when it sees it.
std::atomic<bool> StopRequested{false};

extern "C" void requestStop(int) { StopRequested.store(true); }

/// Interrupt, termination and hang-up signals stop the server, however often
/// they come, until the served directory has been handled.
class StopSignals {
public:
  StopSignals() {
    StopRequested.store(false);
    struct sigaction Action = {};
    Action.sa_handler = requestStop;
    sigemptyset(&Action.sa_mask);
    for (size_t I = 0; I < std::size(Signals); ++I)
      sigaction(Signals[I], &Action, &Previous[I]);
  }
  ~StopSignals() {
    for (size_t I = 0; I < std::size(Signals); ++I)
      sigaction(Signals[I], &Previous[I], nullptr);
  }

private:
  static constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction Previous[std::size(Signals)];
};

void printServerHint(raw_colored_ostream &OS, Tool &TheTool) {
  OS << "\nIf you wish to disable the builtin HTTP server (e.g. to consume "
        "the HTML report in a CI pipeline), manually specify the HTML report "
        "output directory:\n";
  OS.indent(8);
  ParsedArguments &Arguments = TheTool.arguments;
  ExtraOption Html{OptionID::Html, std::string("example-output-dir")};
  Arguments.printCommandLine(OS, Arguments.getSubcommand(), Html, std::nullopt,
                             nullptr, nullptr, /*Style=*/1);
  OS << "\n";
}

void printBold(raw_colored_ostream &OS, const Twine &Text) {
  if (OS.has_colors())
    OS.changeColor(raw_ostream::SAVEDCOLOR, /*Bold=*/true);
  OS << Text;
  if (OS.has_colors())
    OS.resetColor();
}

/// Removes the served directory unless the user named it.
void removeTemporaryDirectory(OutputStreams &Streams, StringRef Directory,
                              Tool &TheTool) {
  std::optional<StringRef> Given = TheTool.arguments.getHtmlOutputDirectory();
  if (Given && *Given == Directory)
    return;
  if (std::error_code EC = sys::fs::remove_directories(Directory)) {
    if (!Streams.isWarningEnabled())
      return;
    Streams.beginWarning() << "Error removing temporary report directory '"
                           << Directory << "': " << EC.message() << "\n";
  }
}

} // namespace

bool serveHtmlReport(OutputStreams &Streams, StringRef Directory,
                     Tool &TheTool) {
  if (!ReportOptions(TheTool.arguments).isHttpServerEnabled())
    return true;

  // Installed before the server exists, so that no interrupt from here on
  // can end the process with the directory left behind.
  StopSignals Signals;
  StringMap<ServedFile> Files = loadReportFiles(Directory);
  httplib::Server Server;
  // A client that stays silent is let go after a second; one that sends
  // slowly holds only its own connection.
  Server.set_keep_alive_timeout(1);
  Server.set_read_timeout(2);
  Server.set_write_timeout(5);
  int Port = Server.bind_to_any_port(ServerAddress);
  if (Port <= 0) {
    beginErrorLine(Streams.error, Streams.programName)
        << "Could not start the HTTP server on " << ServerAddress
        << "; the HTML report stays in " << Directory << "\n";
    Streams.error.flush();
    Streams.errorReported = true;
    return false;
  }

  Server.new_task_queue = [Port] {
    return new ConnectionThreads(MaxConnections, Port);
  };
  Server.set_pre_routing_handler(
      [Port](const httplib::Request &Request, httplib::Response &Response) {
        if (Request.get_header_value_count("Host") > 1) {
          refuse(Response, 400, "Bad Request\n");
          return httplib::Server::HandlerResponse::Handled;
        }
        if (!isOwnHost(Request.get_header_value("Host"), Port)) {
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
    auto It = Files.find(Request.path == "/" ? "/index.html" : Request.path);
    if (It == Files.end())
      return refuse(Response, 404, "Not Found\n");
    setCommonHeaders(Response);
    Response.set_content(It->second.content, It->second.mimeType.str());
  });

  if (!TheTool.arguments.getHtmlOutputDirectory())
    printServerHint(Streams.log, TheTool);
  Streams.log << "\n\nOpen ";
  printBold(Streams.log, formatv("http://{0}:{1}/", ServerAddress, Port));
  Streams.log << " on your browser to view it.\nPress ";
  printBold(Streams.log, "Ctrl+C");
  Streams.log << " when you're done.\n\n";
  Streams.log.flush();
  TheTool.out.flush();

  std::atomic<bool> Listening{true};
  std::thread Watcher([&] {
    while (Listening.load()) {
      if (StopRequested.load() && Server.is_running()) {
        Server.stop();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  Server.listen_after_bind();
  Listening.store(false);
  Watcher.join();

  removeTemporaryDirectory(Streams, Directory, TheTool);
  return true;
}

} // namespace talvo
