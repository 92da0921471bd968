#include "support/LeftoverFiles.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/Path.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

constexpr StringLiteral Tag = "talvo-";
constexpr size_t RandomLength = 6;

/// The process id in a leftover's name, or 0 when the name is not one.
pid_t leftoverProcess(StringRef Name) {
  for (size_t At = Name.find(Tag); At != StringRef::npos;
       At = Name.find(Tag, At + 1)) {
    StringRef Rest = Name.substr(At + Tag.size());
    size_t Digits = Rest.find_first_not_of("0123456789");
    if (Digits == 0 || Digits == StringRef::npos || Rest[Digits] != '-')
      continue;
    StringRef Random = Rest.substr(Digits + 1);
    if (Random.size() < RandomLength ||
        !all_of(Random.take_front(RandomLength), isAlnum))
      continue;
    unsigned long long Id = 0;
    if (Rest.take_front(Digits).getAsInteger(10, Id) || Id == 0 ||
        Id > static_cast<unsigned long long>(INT32_MAX))
      continue;
    return static_cast<pid_t>(Id);
  }
  return 0;
}

bool isRunning(pid_t Process) {
  return Process == ::getpid() || ::kill(Process, 0) == 0 || errno != ESRCH;
}

} // namespace

std::string temporaryNameModel() {
  return (Tag + Twine(static_cast<long>(::getpid())) + "-%%%%%%").str();
}

void removeLeftoverFiles(StringRef Directory) {
  SmallString<256> Path(Directory.empty() ? StringRef(".") : Directory);
  int DirFD = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFD < 0)
    return;
  DIR *Entries = ::fdopendir(DirFD);
  if (!Entries) {
    ::close(DirFD);
    return;
  }
  uid_t Self = ::geteuid();
  while (dirent *Entry = ::readdir(Entries)) {
    StringRef Name(Entry->d_name);
    pid_t Process = leftoverProcess(Name);
    if (!Process || isRunning(Process))
      continue;
    // Only our own kind of file: regular, and ours unless we are root.
    struct stat Status;
    if (::fstatat(DirFD, Entry->d_name, &Status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(Status.st_mode) || (Self != 0 && Status.st_uid != Self))
      continue;
    ::unlinkat(DirFD, Entry->d_name, 0);
  }
  ::closedir(Entries);
}

} // namespace talvo
