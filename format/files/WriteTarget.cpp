#include "format/files/WriteTarget.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/Path.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo::format {
namespace {

/// The kernel's own bound on the links one lookup follows.
constexpr unsigned MaxLinkDepth = 40;

std::optional<std::string> readLink(const std::string &Path) {
  SmallString<256> Buffer;
  Buffer.resize_for_overwrite(PATH_MAX);
  ssize_t Length = ::readlink(Path.c_str(), Buffer.data(), Buffer.size());
  if (Length < 0 || size_t(Length) >= Buffer.size())
    return std::nullopt;
  Buffer.truncate(Length);
  return std::string(Buffer);
}

} // namespace

std::string resolveWritePath(StringRef Path) {
  std::string Current = Path.str();
  struct stat Status;
  // A name that exists through its links needs nothing: the writer follows
  // them to the file.
  if (::stat(Current.c_str(), &Status) == 0 || errno != ENOENT)
    return Current;
  for (unsigned Depth = 0; Depth < MaxLinkDepth; ++Depth) {
    if (::lstat(Current.c_str(), &Status) != 0 || !S_ISLNK(Status.st_mode))
      return Current;
    std::optional<std::string> Target = readLink(Current);
    if (!Target)
      return Path.str();
    if (sys::path::is_absolute(*Target)) {
      Current = *Target;
    } else {
      SmallString<256> Joined(sys::path::parent_path(Current));
      sys::path::append(Joined, *Target);
      Current = std::string(Joined);
    }
  }
  return Path.str();
}

std::optional<std::string> getWriteRefusal(StringRef Path, bool Forced) {
  if (Forced)
    return std::nullopt;
  std::string Name = Path.str();
  struct stat Status;
  if (::stat(Name.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode))
    return std::nullopt;
  // The file is replaced through a new file renamed over it, which the
  // folder's permissions allow: its own mode must be asked here. A file
  // with no write permission bit is read-only to everyone, the superuser
  // included, whom the system lets write anything.
  if ((Status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
    return std::string("the file is read-only");
  return std::nullopt;
}

} // namespace talvo::format
