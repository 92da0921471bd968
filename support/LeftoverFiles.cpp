/*
 * Names temporary files after the process that makes them, and later finds the ones whose process
 * has ended. temporaryNameModel builds the names and parseTemporaryName takes them apart, so the
 * two must change together. findLeftoverFiles filters directory entries by name, then process,
 * then file status, and passes what remains to a callback; removeLeftoverFiles supplies one that
 * unlinks.
 */
#include "support/LeftoverFiles.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/ADT/Twine.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

constexpr StringLiteral Mark = ".talvo-";
// Must equal the number of '%' in temporaryNameModel.
constexpr size_t RandomLength = 6;

bool isLowerHex(char C) { return isDigit(C) || (C >= 'a' && C <= 'f'); }

/// A temporary name taken apart: the file it was made for, its process and
/// its suffix.
struct TemporaryName {
  StringRef fileName;
  pid_t process = 0;
  StringRef suffix;
};

/// Reads ".<file>.talvo-<pid>-<6 hex><suffix>"; the file name is the part
/// before the last mark that is followed by a well-formed rest.
std::optional<TemporaryName> parseTemporaryName(StringRef Name) {
  if (!Name.consume_front("."))
    return std::nullopt;
  // Searching from the right lets the file name contain the mark itself:
  // ".a.talvo-b.talvo-42-0a1b2c.tmp" gives file "a.talvo-b", process 42 and suffix ".tmp".
  for (size_t At = Name.rfind(Mark); At != StringRef::npos && At > 0;
       At = Name.take_front(At).rfind(Mark)) {
    StringRef Rest = Name.substr(At + Mark.size());
    size_t Digits = Rest.find_first_not_of("0123456789");
    // Refusing a leading zero also keeps out process 0, which kill would take as the caller's own
    // process group and which temporaryNameProcess returns for no match.
    if (Digits == 0 || Digits == StringRef::npos || Rest[Digits] != '-' ||
        Rest[0] == '0')
      continue;
    StringRef Random = Rest.substr(Digits + 1);
    if (Random.size() < RandomLength ||
        !all_of(Random.take_front(RandomLength), isLowerHex))
      continue;
    unsigned long long Id = 0;
    // getAsInteger returns true on failure, overflow included; the INT_MAX bound keeps the cast to
    // pid_t from changing the number.
    if (Rest.take_front(Digits).getAsInteger(10, Id) || Id > INT_MAX)
      continue;
    return TemporaryName{Name.take_front(At), static_cast<pid_t>(Id),
                         Random.drop_front(RandomLength)};
  }
  return std::nullopt;
}

} // namespace

bool isProcessRunning(pid_t Process) {
  // Signal 0 only tests for existence. A failure such as EPERM still means the process exists, so
  // ESRCH alone counts as ended.
  return Process == ::getpid() || ::kill(Process, 0) == 0 || errno != ESRCH;
}

bool exchangeFiles(const char *From, const char *To) {
#ifdef RENAME_EXCHANGE
  // Swaps the two names in one atomic step, which needs both files to exist.
  return ::renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_EXCHANGE) == 0;
#else
  return false;
#endif
}

std::string temporaryNameModel(StringRef FileName, StringRef Suffix) {
  return ("." + FileName + Mark + Twine(static_cast<long>(::getpid())) +
          "-%%%%%%" + Suffix)
      .str();
}

pid_t temporaryNameProcess(StringRef Name, StringRef FileName,
                           StringRef Suffix) {
  std::optional<TemporaryName> Parsed = parseTemporaryName(Name);
  if (!Parsed || Parsed->fileName != FileName || Parsed->suffix != Suffix)
    return 0;
  return Parsed->process;
}

void findLeftoverFiles(
    StringRef Directory, ArrayRef<LeftoverKind> Kinds,
    function_ref<void(int DirFD, StringRef Name, const LeftoverKind &Kind)>
        Found) {
  if (Kinds.empty())
    return;
  StringMap<SmallVector<const LeftoverKind *, 1>> ByFile;
  for (const LeftoverKind &Kind : Kinds)
    ByFile[Kind.fileName].push_back(&Kind);

  SmallString<256> Path(Directory.empty() ? StringRef(".") : Directory);
  int DirFD = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (DirFD < 0)
    return;
  // On success the directory stream owns DirFD and closedir closes it, so only the failure path
  // closes it by hand. Callbacks may use DirFD but must not close it.
  DIR *Entries = ::fdopendir(DirFD);
  if (!Entries) {
    ::close(DirFD);
    return;
  }
  uid_t Self = ::geteuid();
  while (dirent *Entry = ::readdir(Entries)) {
    std::optional<TemporaryName> Name = parseTemporaryName(Entry->d_name);
    if (!Name)
      continue;
    auto Wanted = ByFile.find(Name->fileName);
    if (Wanted == ByFile.end())
      continue;
    const LeftoverKind *const *Kind =
        find_if(Wanted->second, [&](const LeftoverKind *K) {
          return K->suffix == Name->suffix;
        });
    // If the number now belongs to another process, the file counts as in use and is left alone.
    if (Kind == Wanted->second.end() || isProcessRunning(Name->process))
      continue;
    // Only what this user's run can have made: a regular file with no
    // other name, owned by whoever runs the tool, root as well.
    struct stat Status;
    // Not following links means a symbolic link is judged as itself and fails the regular file
    // test.
    if (::fstatat(DirFD, Entry->d_name, &Status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(Status.st_mode) || Status.st_nlink != 1 ||
        Status.st_uid != Self)
      continue;
    // The name lies in the directory entry, which the next readdir may overwrite, so a callback
    // that keeps it must copy it.
    Found(DirFD, Entry->d_name, **Kind);
  }
  ::closedir(Entries);
}

void removeLeftoverFiles(StringRef Directory, ArrayRef<LeftoverKind> Kinds) {
  findLeftoverFiles(Directory, Kinds,
                    [](int DirFD, StringRef Name, const LeftoverKind &) {
                      ::unlinkat(DirFD, Name.str().c_str(), 0);
                    });
}

} // namespace talvo
