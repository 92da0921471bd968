#include "support/AtomicFileWrite.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Errc.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/SHA256.h"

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

/// A temporary file beside the target; removed on destruction unless it was
/// moved into place.
class TemporaryFile {
public:
  ~TemporaryFile() {
    if (FD >= 0)
      ::close(FD);
    if (!Path.empty())
      sys::fs::remove(Path);
  }

  Error create(StringRef Directory) {
    SmallString<256> Model(Directory);
    sys::path::append(Model, "talvo-%%%%%%.tmp");
    // Exclusive creation: an existing name, a planted link included, is
    // never opened.
    if (std::error_code EC = sys::fs::createUniqueFile(
            Model, FD, Path, sys::fs::OF_None, 0600))
      return createFileError(Directory, EC);
    return Error::success();
  }

  /// Runs the writer, then makes the content durable with the given mode.
  Error fill(ContentWriter Write, mode_t Mode) {
    if (Error E = Write(FD))
      return E;
    if (::fchmod(FD, Mode) != 0)
      return errnoError(Path, errno);
    if (::fsync(FD) != 0)
      return errnoError(Path, errno);
    int Closing = std::exchange(FD, -1);
    if (::close(Closing) != 0)
      return errnoError(Path, errno);
    return Error::success();
  }

  /// The file is in place under another name: nothing left to remove.
  void keep() { Path.clear(); }

  const char *path() { return Path.c_str(); }

private:
  int FD = -1;
  SmallString<256> Path;
};

StringRef parentOf(StringRef Path) {
  StringRef Parent = sys::path::parent_path(Path);
  return Parent.empty() ? "." : Parent;
}

/// Best effort: the rename itself is durable once its directory is.
void syncDirectory(StringRef Directory) {
  int FD = ::open(Directory.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FD < 0)
    return;
  ::fsync(FD);
  ::close(FD);
}

mode_t creationMode() {
  mode_t Mask = ::umask(0);
  ::umask(Mask);
  return 0666 & ~Mask;
}

} // namespace

Expected<FileFingerprint> fingerprintFile(StringRef Path) {
  ErrorOr<std::unique_ptr<MemoryBuffer>> Buffer =
      MemoryBuffer::getFile(Path, /*IsText=*/false,
                            /*RequiresNullTerminator=*/false,
                            /*IsVolatile=*/true);
  if (!Buffer)
    return createFileError(Path, Buffer.getError());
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
  if (Error E = Temp.create(parentOf(Real)))
    return E;
  if (Error E = Temp.fill(Write, Status.st_mode & 07777))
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
  if (::rename(Temp.path(), Real.c_str()) != 0)
    return errnoError(Target, errno);
  Temp.keep();
  syncDirectory(parentOf(Real));
  return Error::success();
}

Error createFileExclusively(StringRef Target, ContentWriter Write) {
  TemporaryFile Temp;
  if (Error E = Temp.create(parentOf(Target)))
    return E;
  if (Error E = Temp.fill(Write, creationMode()))
    return E;
  // link() publishes the complete file and fails when the name is taken.
  if (::link(Temp.path(), Target.str().c_str()) != 0)
    return errnoError(Target, errno);
  syncDirectory(parentOf(Target));
  return Error::success();
}

} // namespace talvo
