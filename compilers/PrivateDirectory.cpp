/*
 * Makes private temporary folders, removes them when their owner ends, and sweeps up those that
 * dead runs left behind. Creation and sweep share the prefixes and the suffix of the folder names,
 * and the process id in a name tells a leftover from a folder in use.
 */
#include "compilers/PrivateDirectory.h"

#include "support/LeftoverFiles.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Signals.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

constexpr StringLiteral FolderSuffix = ".dir";

} // namespace

void removeLeftoverPrivateDirectories(ArrayRef<StringRef> Prefixes) {
  SmallString<128> Folder;
  sys::path::system_temp_directory(/*ErasedOnReboot=*/true, Folder);
  std::error_code EC;
  for (sys::fs::directory_iterator It(Folder, EC), End; It != End && !EC;
       It.increment(EC)) {
    StringRef Name = sys::path::filename(It->path());
    pid_t Process = 0;
    for (StringRef Prefix : Prefixes)
      if ((Process = temporaryNameProcess(Name, Prefix, FolderSuffix)))
        break;
    // Zero means that no prefix fitted; a running process may still be using its folder.
    if (!Process || isProcessRunning(Process))
      continue;
    // Only a folder of this user's own, never through a link.
    struct stat Status;
    if (::lstat(It->path().c_str(), &Status) != 0 || !S_ISDIR(Status.st_mode) ||
        Status.st_uid != ::geteuid())
      continue;
    // Errors are ignored so that one folder that cannot be removed does not end the sweep.
    sys::fs::remove_directories(It->path(), /*IgnoreErrors=*/true);
  }
}

void removeLeftoverCompileFolders() {
  removeLeftoverPrivateDirectories(
      {ReportCompileFolderPrefix, ModuleFolderPrefix});
}

std::error_code createPrivateDirectory(StringRef Prefix,
                                       SmallVectorImpl<char> &Path) {
  std::error_code EC;
  for (int Attempt = 0; Attempt < 16; ++Attempt) {
    sys::fs::createUniquePath(temporaryNameModel(Prefix, FolderSuffix), Path,
                              /*MakeAbsolute=*/true);
    EC = sys::fs::create_directory(Path, /*IgnoreExisting=*/false,
                                   sys::fs::perms::owner_all);
    // Success leaves here too. Only a name already taken is tried again, and after 16 such
    // attempts that error is returned.
    if (EC != std::errc::file_exists)
      return EC;
  }
  return EC;
}

PrivateDirectory::~PrivateDirectory() {
  if (!path.empty())
    sys::fs::remove_directories(path);
}

StringRef PrivateDirectory::get() {
  if (!tried) {
    tried = true;
    // A failed creation can leave the tried name in path; clearing it keeps the destructor from
    // removing a folder this object did not make. Later calls then return empty without another
    // try.
    if (createPrivateDirectory(prefix, path))
      path.clear();
  }
  return path;
}

} // namespace talvo
