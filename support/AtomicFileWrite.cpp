#include "support/AtomicFileWrite.h"

#include "support/FaultPoint.h"
#include "support/LeftoverFiles.h"
#include "support/RegularFile.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Errc.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/SHA256.h"
#include "llvm/Support/Signals.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

Error errnoError(const Twine &What, int Code) {
  return createFileError(What, std::error_code(Code, std::generic_category()));
}

StringRef parentOf(StringRef Path) {
  StringRef Parent = sys::path::parent_path(Path);
  return Parent.empty() ? "." : Parent;
}

/// A temporary file beside the target. Where the file system allows it the
/// file has no name until its content is complete (O_TMPFILE), so that a
/// kill while it is written leaves nothing; otherwise, and for the moment
/// between naming it and renaming it over the target, its name marks it as
/// this run's so that a later run removes it. Removed on destruction unless
/// it was moved into place.
class TemporaryFile {
public:
  ~TemporaryFile() {
    if (FD >= 0)
      ::close(FD);
    if (!Path.empty()) {
      sys::fs::remove(Path);
      sys::DontRemoveFileOnSignal(Path);
    }
  }

  /// Opens the temporary file for \p Target, in its folder, and first
  /// removes what killed runs left there for the same name.
  Error create(StringRef Target) {
    Directory = parentOf(Target).str();
    FileName = sys::path::filename(Target).str();
    removeLeftoverFiles(Directory, FileName);
    FD = ::open(Directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (FD >= 0)
      return Error::success();
    SmallString<256> Model(Directory);
    sys::path::append(Model, temporaryNameModel(FileName));
    // Exclusive creation: an existing name, a planted link included, is
    // never opened.
    if (std::error_code EC = sys::fs::createUniqueFile(
            Model, FD, Path, sys::fs::OF_None, 0600))
      return createFileError(Directory, EC);
    sys::RemoveFileOnSignal(Path);
    return Error::success();
  }

  /// Runs the writer, then makes the content durable with the given owner
  /// and mode. The owner and group are kept where the process may set them
  /// (as root; the group also for a member of it).
  Error fill(ContentWriter Write, const struct stat &Like) {
    if (Error E = Write(FD))
      return E;
    faultPoint("write-filled");
    if (::geteuid() == 0)
      (void)::fchown(FD, Like.st_uid, Like.st_gid);
    else if (Like.st_gid != ::getegid())
      (void)::fchown(FD, static_cast<uid_t>(-1), Like.st_gid);
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(FD, Like.st_mode & 07777) != 0)
      return errnoError(label(), errno);
    if (::fsync(FD) != 0)
      return errnoError(label(), errno);
    return Error::success();
  }

  /// Gives the complete file its name beside the target, when it has none
  /// yet, and closes it.
  Error name() {
    if (Path.empty()) {
      SmallString<64> Proc;
      (Twine("/proc/self/fd/") + Twine(FD)).toVector(Proc);
      for (unsigned Attempt = 0; Path.empty(); ++Attempt) {
        SmallString<256> Model(Directory);
        sys::path::append(Model, temporaryNameModel(FileName));
        SmallString<256> Candidate;
        sys::fs::createUniquePath(Model, Candidate, /*MakeAbsolute=*/false);
        if (::linkat(AT_FDCWD, Proc.c_str(), AT_FDCWD, Candidate.c_str(),
                     AT_SYMLINK_FOLLOW) == 0)
          Path = Candidate;
        else if (errno != EEXIST || Attempt == 100)
          return errnoError(Directory, errno);
      }
    }
    int Closing = std::exchange(FD, -1);
    if (::close(Closing) != 0)
      return errnoError(Path, errno);
    return Error::success();
  }

  /// Gives the complete file the new name \p Target as well, and closes it;
  /// fails when the name is taken.
  Error linkAs(StringRef Target) {
    std::string To = Target.str();
    int Linked =
        Path.empty()
            ? ::linkat(AT_FDCWD, ("/proc/self/fd/" + Twine(FD)).str().c_str(),
                       AT_FDCWD, To.c_str(), AT_SYMLINK_FOLLOW)
            : ::link(Path.c_str(), To.c_str());
    if (Linked != 0)
      return errnoError(Target, errno);
    int Closing = std::exchange(FD, -1);
    if (::close(Closing) != 0)
      return errnoError(Target, errno);
    return Error::success();
  }

  /// The file is in place under another name: nothing left to remove.
  void keep() {
    if (!Path.empty())
      sys::DontRemoveFileOnSignal(Path);
    Path.clear();
  }

  const char *path() { return Path.c_str(); }

private:
  StringRef label() const {
    return Path.empty() ? StringRef(Directory) : StringRef(Path);
  }

  int FD = -1;
  std::string Directory, FileName;
  SmallString<256> Path;
};

/// Best effort: the rename itself is durable once its directory is.
void syncDirectory(StringRef Directory) {
  int FD = ::open(Directory.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FD < 0)
    return;
  ::fsync(FD);
  ::close(FD);
}

/// The status a new file takes: ours, with the mode the umask leaves.
struct stat creationStatus() {
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  struct stat Status {};
  Status.st_uid = ::geteuid();
  Status.st_gid = ::getegid();
  Status.st_mode = 0666 & ~Mask;
  return Status;
}

} // namespace

Expected<FileFingerprint> fingerprintFile(StringRef Path) {
  // Only a regular file of bounded size: a pipe or a device given as a
  // source is never opened for reading.
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(Path, DataFileSizeLimit,
                      /*RequiresNullTerminator=*/false, /*IsVolatile=*/true);
  if (!Buffer)
    return createFileError(Path, Buffer.takeError());
  StringRef Content = (*Buffer)->getBuffer();
  FileFingerprint Result;
  Result.size = Content.size();
  Result.hash = SHA256::hash(arrayRefFromStringRef(Content));
  return Result;
}

Error replaceFileAtomically(StringRef Target, ContentWriter Write,
                            const FileFingerprint *Analysed) {
  SmallString<256> Real;
  if (std::error_code EC = sys::fs::real_path(Target, Real))
    return createFileError(Target, EC);
  struct stat Status;
  if (::stat(Real.c_str(), &Status) != 0)
    return errnoError(Target, errno);
  if (!S_ISREG(Status.st_mode))
    return createFileError(Target, make_error_code(errc::not_supported));

  TemporaryFile Temp;
  if (Error E = Temp.create(Real))
    return E;
  if (Error E = Temp.fill(Write, Status))
    return E;
  if (Analysed) {
    Expected<FileFingerprint> Now = fingerprintFile(Real);
    if (!Now)
      return Now.takeError();
    if (*Now != *Analysed)
      return createStringError(
          "'" + Target.str() +
          "' changed after it was analysed; it was not rewritten");
  }
  if (Error E = Temp.name())
    return E;
  faultPoint("rewrite-named");
  if (Analysed && exchangeFiles(Temp.path(), Real.c_str())) {
    // The new file and the old one traded places in one step; the old one,
    // now under the temporary name, is checked once more, so that an edit
    // saved in the moment before the exchange is put back, not lost.
    faultPoint("rewrite-exchanged");
    Expected<FileFingerprint> Taken = fingerprintFile(Temp.path());
    if (!Taken || *Taken != *Analysed) {
      if (!exchangeFiles(Temp.path(), Real.c_str()))
        return joinErrors(
            errnoError(Target, errno),
            Taken ? Error::success() : Taken.takeError());
      if (!Taken)
        return Taken.takeError();
      return createStringError(
          "'" + Target.str() +
          "' changed after it was analysed; it was not rewritten");
    }
    // Temp's destructor removes the old text under the temporary name.
    syncDirectory(parentOf(Real));
    return Error::success();
  }
  if (::rename(Temp.path(), Real.c_str()) != 0)
    return errnoError(Target, errno);
  Temp.keep();
  syncDirectory(parentOf(Real));
  return Error::success();
}

Error createFileExclusively(StringRef Target, ContentWriter Write) {
  TemporaryFile Temp;
  if (Error E = Temp.create(Target))
    return E;
  if (Error E = Temp.fill(Write, creationStatus()))
    return E;
  // The link publishes the complete file and fails when the name is taken.
  if (Error E = Temp.linkAs(Target))
    return E;
  syncDirectory(parentOf(Target));
  return Error::success();
}

} // namespace talvo
