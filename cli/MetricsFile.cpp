// The local metrics file of a run.
#include "cli/MetricsFile.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/Error.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Process.h"
#include "llvm/Support/raw_ostream.h"

#include <algorithm>
#include <chrono>

using namespace llvm;

namespace talvo {

namespace {

// Only the presence of a variable counts, not its value: setting one to 0 opts out as well.
bool optedOut() {
  return sys::Process::GetEnv("TALVO_TELEMETRY_OPTOUT").has_value() ||
         sys::Process::GetEnv("TALVO_METRICS_OPTOUT").has_value();
}

int64_t millisecondsSinceEpoch() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch())
      .count();
}

} // namespace

std::string escapeMetricsValue(StringRef Value) {
  std::string Out;
  Out.reserve(Value.size());
  for (char C : Value) {
    // The backslash is escaped too, so that a literal backslash followed by "n" stays distinct
    // from a line feed. For example, a|b is written as a\|b.
    switch (C) {
    case '\\':
      Out += "\\\\";
      break;
    case '|':
      Out += "\\|";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\r':
      Out += "\\r";
      break;
    default:
      Out += C;
    }
  }
  return Out;
}

void MetricsFile::open(StringRef DataFolder, StringRef RunId) {
  if (optedOut() || DataFolder.empty())
    return;
  if (sys::fs::create_directories(DataFolder, /*IgnoreExisting=*/true,
                                  sys::fs::perms::owner_all))
    return;
  FinalPath = DataFolder;
  sys::path::append(FinalPath, RunId + ".mtcs");
  // The temporary file lies next to its final name, so keeping it is a rename within one folder.
  // Its random suffix follows ".mtcs", which hides unfinished files from pruneMetricsFolder.
  Expected<sys::fs::TempFile> File = sys::fs::TempFile::create(
      FinalPath + ".%%%%%%",
      sys::fs::perms::owner_read | sys::fs::perms::owner_write);
  if (!File) {
    consumeError(File.takeError());
    return;
  }
  Temporary.emplace(std::move(*File));
}

void MetricsFile::record(StringRef Key, const Twine &Value) {
  if (!Temporary)
    return;
  SmallString<256> Storage;
  // The stream lives for one record, while the descriptor belongs to Temporary and must stay open
  // for the next.
  raw_fd_ostream OS(Temporary->FD, /*shouldClose=*/false);
  OS << millisecondsSinceEpoch() << '|' << Key << '|'
     << escapeMetricsValue(Value.toStringRef(Storage)) << '\n';
  // Brings a write error to light before it is cleared; a raw_fd_ostream destroyed with an error
  // still set ends the process.
  OS.flush();
  // A full disk must not end the run: the record is simply lost.
  OS.clear_error();
}

// Does nothing when no file is open, so the destructor may run after an explicit close.
void MetricsFile::close() {
  if (!Temporary)
    return;
  if (Error E = Temporary->keep(FinalPath)) {
    consumeError(std::move(E));
    consumeError(Temporary->discard());
  }
  // A TempFile must be kept or discarded before it is destroyed, so the reset comes after both.
  Temporary.reset();
  // Runs after the rename, so this run's file counts among the kept ones.
  pruneMetricsFolder(sys::path::parent_path(FinalPath), KeptFiles);
}

void pruneMetricsFolder(StringRef Folder, size_t Keep) {
  struct Entry {
    std::string Path;
    sys::TimePoint<> Modified;
  };
  SmallVector<Entry, 128> Files;
  std::error_code EC;
  // An error ends the loop; a folder that cannot be read leaves the list empty and nothing is
  // deleted.
  for (sys::fs::directory_iterator It(Folder, EC), End; It != End && !EC;
       It.increment(EC)) {
    if (!StringRef(It->path()).ends_with(".mtcs"))
      continue;
    ErrorOr<sys::fs::basic_file_status> Status = It->status();
    if (!Status || Status->type() != sys::fs::file_type::regular_file)
      continue;
    Files.push_back({It->path(), Status->getLastModificationTime()});
  }
  if (Files.size() <= Keep)
    return;
  // Newest first, so everything from index Keep on is surplus: with Keep 100 and 103 files,
  // indexes 100 to 102 are removed.
  std::sort(Files.begin(), Files.end(), [](const Entry &A, const Entry &B) {
    return A.Modified > B.Modified;
  });
  for (size_t I = Keep; I < Files.size(); ++I)
    sys::fs::remove(Files[I].Path);
}

} // namespace talvo
