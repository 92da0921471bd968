#include "reports/html/HtmlReportServer.h"

#include "cli/ArgumentOptions.h"
#include "cli/OptionTable.h"
#include "cli/Tool.h"
#include "reports/html/HtmlReportWriter.h"
#include "reports/html/server/ReportServerModule.h"
#include "support/OutputStreams.h"

#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/StringSwitch.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

#include <atomic>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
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

/// Set by the stop signals while the server runs; the server stops when it
/// sees it.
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

/// The server's entry in its module, loaded on first use; null when the
/// module cannot be loaded.
TalvoServeFilesFn loadServerModule() {
  static TalvoServeFilesFn Entry = [] {
    void *Handle = dlopen(TALVO_REPORT_SERVER_MODULE, RTLD_NOW | RTLD_LOCAL);
    return Handle ? reinterpret_cast<TalvoServeFilesFn>(
                        dlsym(Handle, TALVO_REPORT_SERVER_ENTRY))
                  : nullptr;
  }();
  return Entry;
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
  std::vector<TalvoServedFile> Served;
  for (const auto &Entry : Files)
    Served.push_back({Entry.getKey().data(), Entry.getKey().size(),
                      Entry.getValue().content.data(),
                      Entry.getValue().content.size(),
                      Entry.getValue().mimeType.data()});

  struct Listener {
    OutputStreams &streams;
    Tool &tool;
  } Announce{Streams, TheTool};
  TalvoFileServer Server = {
      ServerAddress,
      Served.data(),
      Served.size(),
      MaxConnections,
      &Announce,
      [](void *Payload, int Port) {
        auto &[Streams, TheTool] = *static_cast<Listener *>(Payload);
        if (!TheTool.arguments.getHtmlOutputDirectory())
          printServerHint(Streams.log, TheTool);
        Streams.log << "\n\nOpen ";
        printBold(Streams.log,
                  formatv("http://{0}:{1}/", ServerAddress, Port));
        Streams.log << " on your browser to view it.\nPress ";
        printBold(Streams.log, "Ctrl+C");
        Streams.log << " when you're done.\n\n";
        Streams.log.flush();
        TheTool.out.flush();
      },
      [](void *) { return int(StopRequested.load()); }};
  TalvoServeFilesFn Serve = loadServerModule();
  if (!Serve || Serve(&Server) <= 0) {
    beginErrorLine(Streams.error, Streams.programName)
        << "Could not start the HTTP server on " << ServerAddress
        << "; the HTML report stays in " << Directory << "\n";
    Streams.error.flush();
    Streams.errorReported = true;
    return false;
  }

  removeTemporaryDirectory(Streams, Directory, TheTool);
  return true;
}

} // namespace talvo
