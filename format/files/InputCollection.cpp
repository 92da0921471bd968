#include "format/files/InputCollection.h"

#include "format/run/FormatMessageStreams.h"
#include "format/files/IgnoreFile.h"

#include "support/RegularFile.h"

#include "llvm/ADT/DenseSet.h"
#include "llvm/ADT/Hashing.h"

#include <algorithm>

using namespace llvm;
namespace fs = llvm::sys::fs;

namespace talvo::format {
namespace {

void printCannotFormatFile(StringRef Path, std::error_code EC,
                           FormatMessageStreams &Streams) {
  LockedMessageStream(Streams).error()
      << "Can't format file '" << Path << "': " << EC.message() << '\n';
}

struct FileIdentity {
  uint64_t Device;
  uint64_t File;
  bool operator==(const FileIdentity &O) const {
    return Device == O.Device && File == O.File;
  }
};

} // namespace
} // namespace talvo::format

template <> struct llvm::DenseMapInfo<talvo::format::FileIdentity> {
  using T = talvo::format::FileIdentity;
  static T getEmptyKey() { return {~0ULL, ~0ULL}; }
  static T getTombstoneKey() { return {~0ULL - 1, ~0ULL}; }
  static unsigned getHashValue(const T &V) {
    return static_cast<unsigned>(hash_combine(V.Device, V.File));
  }
  static bool isEqual(const T &A, const T &B) { return A == B; }
};

namespace talvo::format {
namespace {

class InputCollector {
public:
  explicit InputCollector(FormatMessageStreams &Streams) : Streams(Streams) {}

  bool addNamed(const std::string &Path) {
    if (Path == "-") {
      if (!StdinQueued)
        Result.push_back({Path, fs::file_type::file_not_found});
      StdinQueued = true;
      return true;
    }
    fs::file_status Status;
    if (std::error_code EC = fs::status(Path, Status, /*Follow=*/true)) {
      printCannotFormatFile(Path, EC, Streams);
      return false;
    }
    switch (Status.type()) {
    case fs::file_type::regular_file:
      addFile(Path, Status);
      return true;
    case fs::file_type::directory_file:
      return walkDirectory(Path);
    default:
      // Devices, pipes and sockets are refused unread: reading one could
      // block or never end.
      LockedMessageStream(Streams).error()
          << "Can't format file '" << Path << "': "
          << takeFileError(checkRegularFile(Path, SourceFileSizeLimit)).second
          << '\n';
      return false;
    }
  }

  std::vector<FormatInput> take() { return std::move(Result); }

private:
  void addFile(StringRef Path, const fs::file_status &Status) {
    if (isPathIgnored(Path))
      return;
    fs::UniqueID ID = Status.getUniqueID();
    if (!Seen.insert({ID.getDevice(), ID.getFile()}).second)
      return;
    Result.push_back({Path.str(), fs::file_type::regular_file});
  }

  /// Walks below \p Root without following symbolic links: a link to a
  /// folder could lead out of the tree, or into a loop, and every file
  /// found is rewritten in place. Links to files are not formatted either.
  /// A folder that cannot be read stops the run like a missing input: its
  /// files would otherwise be left out without a word.
  bool walkDirectory(StringRef Root) {
    std::vector<std::pair<std::string, fs::file_status>> Found;
    std::vector<std::string> Folders{Root.str()};
    while (!Folders.empty()) {
      std::string Folder = std::move(Folders.back());
      Folders.pop_back();
      std::error_code EC;
      fs::directory_iterator It(Folder, EC, /*follow_symlinks=*/false), End;
      for (; !EC && It != End; It.increment(EC)) {
        fs::file_type Type = It->type();
        fs::file_status Status;
        if (Type == fs::file_type::type_unknown ||
            Type == fs::file_type::regular_file) {
          if (fs::status(It->path(), Status, /*Follow=*/false))
            continue;
          Type = Status.type();
        }
        if (Type == fs::file_type::directory_file)
          Folders.push_back(It->path());
        else if (Type == fs::file_type::regular_file)
          Found.push_back({It->path(), Status});
      }
      if (EC) {
        printCannotFormatFile(Folder, EC, Streams);
        return false;
      }
    }
    std::stable_sort(Found.begin(), Found.end(), [](const auto &A, const auto &B) {
      return A.first < B.first;
    });
    for (const auto &[Path, Status] : Found)
      addFile(Path, Status);
    return true;
  }

  FormatMessageStreams &Streams;
  std::vector<FormatInput> Result;
  DenseSet<FileIdentity> Seen;
  bool StdinQueued = false;
};

} // namespace

std::optional<std::vector<FormatInput>>
collectFormatInputs(ArrayRef<std::string> Inputs, FormatMessageStreams &Streams) {
  InputCollector Collector(Streams);
  for (const std::string &Path : Inputs)
    if (!Collector.addNamed(Path))
      return std::nullopt;
  return Collector.take();
}

} // namespace talvo::format
