#include "format/SafeFileWriter.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo::format {
namespace {

std::error_code lastError() { return std::error_code(errno, std::generic_category()); }

std::error_code writeAll(int FD, StringRef Contents) {
  const char *Data = Contents.data();
  size_t Left = Contents.size();
  while (Left > 0) {
    ssize_t Written = ::write(FD, Data, Left);
    if (Written < 0) {
      if (errno == EINTR)
        continue;
      return lastError();
    }
    Data += Written;
    Left -= Written;
  }
  return {};
}

} // namespace

std::optional<WriteFailure> replaceFileContents(StringRef Path,
                                                StringRef Contents) {
  // Replace the file a symbolic link names, not the link. A file that does
  // not exist yet is created the same way, with the usual permission bits.
  SmallString<256> Target;
  struct stat Original;
  bool Exists = ::stat(Path.str().c_str(), &Original) == 0;
  if (!Exists && errno != ENOENT)
    return WriteFailure{lastError(), Path.str()};
  if (!Exists)
    Target = Path;
  else if (std::error_code EC = sys::fs::real_path(Path, Target))
    return WriteFailure{EC, Path.str()};

  SmallString<256> Model(sys::path::parent_path(Target));
  sys::path::append(Model, "." + sys::path::filename(Target) + ".talvo-%%%%%%");
  int FD = -1;
  SmallString<256> Temporary;
  // createUniqueFile opens with O_CREAT | O_EXCL: never an existing file or
  // a link planted under the chosen name.
  if (std::error_code EC = sys::fs::createUniqueFile(
          Model, FD, Temporary, sys::fs::OF_None, Exists ? 0600 : 0666))
    return WriteFailure{EC, Path.str()};

  auto Fail = [&](std::error_code EC) {
    if (FD >= 0)
      ::close(FD);
    ::unlink(Temporary.c_str());
    return WriteFailure{EC, Path.str()};
  };
  if (std::error_code EC = writeAll(FD, Contents))
    return Fail(EC);
  // Keep owner and permission bits; an owner change that is not allowed is
  // not an error (the file then belongs to whoever formats it).
  if (Exists) {
    if (::fchown(FD, Original.st_uid, Original.st_gid) != 0 && errno != EPERM)
      return Fail(lastError());
    if (::fchmod(FD, Original.st_mode & 07777) != 0)
      return Fail(lastError());
  }
  if (::fsync(FD) != 0)
    return Fail(lastError());
  int Closing = FD;
  FD = -1;
  if (::close(Closing) != 0)
    return Fail(lastError());
  if (::rename(Temporary.c_str(), Target.c_str()) != 0)
    return Fail(lastError());
  return std::nullopt;
}

} // namespace talvo::format
