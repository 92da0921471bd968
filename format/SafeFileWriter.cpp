#include "format/SafeFileWriter.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/RandomNumberGenerator.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo::format {
namespace {

std::error_code lastError() {
  return std::error_code(errno, std::generic_category());
}

WriteFailure failure(std::error_code EC, StringRef Path) {
  return WriteFailure{EC, Path.str(), false};
}

std::error_code writeAllAt(int FD, StringRef Contents, bool Positioned) {
  const char *Data = Contents.data();
  size_t Left = Contents.size();
  off_t Offset = 0;
  while (Left > 0) {
    ssize_t Written = Positioned ? ::pwrite(FD, Data, Left, Offset)
                                 : ::write(FD, Data, Left);
    if (Written < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
    }
    Data += Written;
    Left -= Written;
    Offset += Written;
  }
  return {};
}

/// The whole content of an open file, read from its start.
std::error_code readAll(int FD, std::string &Out) {
  Out.clear();
  char Chunk[65536];
  off_t Offset = 0;
  for (;;) {
    ssize_t Read = ::pread(FD, Chunk, sizeof(Chunk), Offset);
    if (Read < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
    }
    if (Read == 0)
      return {};
    Out.append(Chunk, Read);
    Offset += Read;
  }
}

/// True when the file at \p Path holds exactly \p Expected.
std::error_code holdsContent(StringRef Path, StringRef Expected, bool &Same) {
  Same = false;
  int FD = ::open(Path.str().c_str(), O_RDONLY | O_CLOEXEC);
  if (FD < 0)
    return lastError();
  struct stat Status;
  std::error_code EC;
  if (::fstat(FD, &Status) != 0) {
    EC = lastError();
  } else if (uint64_t(Status.st_size) == Expected.size()) {
    std::string Now;
    EC = readAll(FD, Now);
    Same = !EC && Now == Expected;
  }
  ::close(FD);
  return EC;
}

/// Stands for an editor that saves the file while it is being formatted.
void simulateConcurrentEdit(StringRef Path) {
  int FD = ::open(Path.str().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (FD < 0)
    return;
  (void)writeAllAt(FD, "! edited meanwhile\n", /*Positioned=*/false);
  ::close(FD);
}

std::string leftoverPrefix(StringRef FileName) {
  return ("." + FileName + ".talvo-").str();
}

/// Removes the named new files that earlier runs, killed before they could
/// publish or remove them, left beside \p Target. Only files of processes
/// that no longer exist are removed: a running format of the same file
/// keeps its own.
void removeLeftovers(StringRef Target) {
  StringRef Folder = sys::path::parent_path(Target);
  std::string FolderName = Folder.empty() ? "." : Folder.str();
  std::string Prefix = leftoverPrefix(sys::path::filename(Target));
  // Every file formatted reads its folder: the entries are matched by name
  // alone, with no path built and no status asked for but of a match.
  DIR *Dir = ::opendir(FolderName.c_str());
  if (!Dir)
    return;
  while (const struct dirent *Entry = ::readdir(Dir)) {
    StringRef Name(Entry->d_name);
    if (!Name.consume_front(Prefix))
      continue;
    auto [PidText, Random] = Name.split('-');
    pid_t Pid = 0;
    if (Random.empty() || PidText.getAsInteger(10, Pid) || Pid <= 0)
      continue;
    if (::kill(Pid, 0) == 0 || errno != ESRCH)
      continue;
    struct stat Status;
    if (::fstatat(::dirfd(Dir), Entry->d_name, &Status, AT_SYMLINK_NOFOLLOW) ==
            0 &&
        S_ISREG(Status.st_mode))
      ::unlinkat(::dirfd(Dir), Entry->d_name, 0);
  }
  ::closedir(Dir);
}

/// The new content of a file, in a file of its own in the target's folder:
/// anonymous where possible, otherwise under a leftover name. Closed and
/// removed on destruction unless published.
class NewFile {
public:
  NewFile() = default;
  NewFile(const NewFile &) = delete;
  NewFile &operator=(const NewFile &) = delete;
  ~NewFile() {
    if (FD >= 0)
      ::close(FD);
    if (!Named.empty())
      ::unlink(Named.c_str());
  }

  std::error_code create(StringRef Target, mode_t Mode) {
    Folder = sys::path::parent_path(Target).str();
    if (Folder.empty())
      Folder = ".";
    Prefix = leftoverPrefix(sys::path::filename(Target));
#ifdef O_TMPFILE
    if (!isWriteFaultRequested("named-temporary")) {
      FD = ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Mode);
      if (FD >= 0)
        return {};
      // Only a file system without anonymous files falls back to a name.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return lastError();
    }
#endif
    for (unsigned Attempt = 0; Attempt < 128; ++Attempt) {
      std::string Name = makeName();
      FD = ::open(Name.c_str(),
                  O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, Mode);
      if (FD >= 0) {
        Named = Name;
        return {};
      }
      if (errno != EEXIST)
        return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  int descriptor() const { return FD; }

  /// Gives the file a name (when it has none yet), renames it over
  /// \p Target and closes it.
  std::error_code publish(StringRef Target) {
    if (Named.empty()) {
      std::string Self = "/proc/self/fd/" + std::to_string(FD);
      for (unsigned Attempt = 0; Named.empty() && Attempt < 128; ++Attempt) {
        std::string Name = makeName();
        if (::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, Name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
          Named = Name;
        else if (errno != EEXIST)
          return lastError();
      }
      if (Named.empty())
        return std::make_error_code(std::errc::file_exists);
    }
    if (::rename(Named.c_str(), Target.str().c_str()) != 0)
      return lastError();
    Named.clear();
    int Closing = std::exchange(FD, -1);
    ::close(Closing);
    return {};
  }

private:
  std::string makeName() {
    std::uniform_int_distribution<uint64_t> Digits(0, 0xffffffffffffULL);
    SmallString<256> Name(Folder);
    sys::path::append(Name, Prefix + std::to_string(::getpid()) + "-" +
                                utohexstr(Digits(Random), /*LowerCase=*/true));
    return std::string(Name);
  }

  int FD = -1;
  std::string Folder, Prefix, Named;
  std::random_device Random;
};

/// A named pipe or a device under the output name is written into: the
/// user asked for the output to go there. It is opened without waiting, so
/// that a named pipe no process reads fails at once (ENXIO) rather than
/// blocking the run; the writes then wait as usual.
std::optional<WriteFailure> writeIntoSpecialFile(StringRef Path,
                                                 StringRef Contents) {
  int FD = ::open(Path.str().c_str(),
                  O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (FD < 0)
    return failure(lastError(), Path);
  int Flags = ::fcntl(FD, F_GETFL);
  if (Flags < 0 || ::fcntl(FD, F_SETFL, Flags & ~O_NONBLOCK) != 0) {
    std::error_code EC = lastError();
    ::close(FD);
    return failure(EC, Path);
  }
  std::error_code EC = writeAllAt(FD, Contents, /*Positioned=*/false);
  if (::close(FD) != 0 && !EC)
    EC = lastError();
  if (EC)
    return failure(EC, Path);
  return std::nullopt;
}

/// A file with several names is rewritten in place so that each name sees
/// the new text. The space is reserved first where the file system can;
/// should the write still fail, the old content is written back.
std::optional<WriteFailure>
rewriteInPlace(StringRef Path, StringRef Target, StringRef Contents,
               std::optional<StringRef> ReadContents) {
  int FD = ::open(Target.str().c_str(), O_RDWR | O_CLOEXEC);
  if (FD < 0)
    return failure(lastError(), Path);
  auto Fail = [&](std::error_code EC, bool Changed = false) {
    ::close(FD);
    return WriteFailure{EC, Path.str(), Changed};
  };
  std::string Old;
  if (std::error_code EC = readAll(FD, Old))
    return Fail(EC);
  if (isWriteFaultRequested("edit-before-replace")) {
    simulateConcurrentEdit(Target);
    if (std::error_code EC = readAll(FD, Old))
      return Fail(EC);
  }
  if (ReadContents && Old != *ReadContents)
    return Fail(std::make_error_code(std::errc::operation_canceled), true);
  if (Contents.size() > Old.size() &&
      ::fallocate(FD, FALLOC_FL_KEEP_SIZE, 0, Contents.size()) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return Fail(lastError());
  std::error_code EC = writeAllAt(FD, Contents, /*Positioned=*/true);
  if (!EC && ::ftruncate(FD, Contents.size()) != 0)
    EC = lastError();
  if (!EC && ::fsync(FD) != 0)
    EC = lastError();
  if (EC) {
    // The old content fits where it stood before.
    (void)writeAllAt(FD, Old, /*Positioned=*/true);
    (void)::ftruncate(FD, Old.size());
    (void)::fsync(FD);
    return Fail(EC);
  }
  if (::close(FD) != 0)
    return failure(lastError(), Path);
  return std::nullopt;
}

mode_t creationMode() {
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

} // namespace

bool isWriteFaultRequested(StringRef Fault) {
  const char *Faults = std::getenv("TALVO_FORMAT_FAULTS");
  if (!Faults)
    return false;
  SmallVector<StringRef, 4> Names;
  StringRef(Faults).split(Names, ',', -1, /*KeepEmpty=*/false);
  return llvm::is_contained(Names, Fault);
}

std::optional<WriteFailure>
replaceFileContents(StringRef Path, StringRef Contents,
                    std::optional<StringRef> ReadContents) {
  struct stat Original;
  bool Exists = ::stat(Path.str().c_str(), &Original) == 0;
  if (!Exists && errno != ENOENT)
    return failure(lastError(), Path);
  if (Exists && S_ISDIR(Original.st_mode))
    return failure(std::make_error_code(std::errc::is_a_directory), Path);
  if (Exists && !S_ISREG(Original.st_mode))
    return writeIntoSpecialFile(Path, Contents);

  // Replace the file a symbolic link names, not the link.
  SmallString<256> Target;
  if (!Exists)
    Target = Path;
  else if (std::error_code EC = sys::fs::real_path(Path, Target))
    return failure(EC, Path);
  removeLeftovers(Target);
  if (Exists && Original.st_nlink > 1)
    return rewriteInPlace(Path, Target, Contents, ReadContents);

  NewFile New;
  if (std::error_code EC = New.create(Target, Exists ? 0600 : creationMode()))
    return failure(EC, Path);
  int FD = New.descriptor();
  if (std::error_code EC = writeAllAt(FD, Contents, /*Positioned=*/false))
    return failure(EC, Path);
  // Keep owner, group and permission bits (in this order: a change of owner
  // clears the set-id bits). An owner change that is not allowed is not an
  // error: the file then belongs to whoever formats it.
  if (Exists) {
    if (::fchown(FD, Original.st_uid, Original.st_gid) != 0) {
      if (errno != EPERM)
        return failure(lastError(), Path);
      // Not the owner's: keep at least the group where allowed.
      if (::fchown(FD, -1, Original.st_gid) != 0 && errno != EPERM)
        return failure(lastError(), Path);
    }
    if (::fchmod(FD, Original.st_mode & 07777) != 0)
      return failure(lastError(), Path);
  }
  if (::fsync(FD) != 0)
    return failure(lastError(), Path);

  if (ReadContents) {
    if (isWriteFaultRequested("edit-before-replace"))
      simulateConcurrentEdit(Target);
    bool Same = false;
    if (std::error_code EC = holdsContent(Target, *ReadContents, Same))
      return failure(EC, Path);
    if (!Same)
      return WriteFailure{std::make_error_code(std::errc::operation_canceled),
                          Path.str(), true};
  }
  if (isWriteFaultRequested("kill-before-replace"))
    ::raise(SIGKILL);
  if (std::error_code EC = New.publish(Target))
    return failure(EC, Path);
  return std::nullopt;
}

} // namespace talvo::format
