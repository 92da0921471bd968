/*
 * Finds which ".git"-marked tree a file belongs to by walking up its parent folders. The lookup
 * for several paths runs that walk once per distinct folder and compares each root with the one
 * found before. It stops at the first path with no root or a different one.
 */
#include "support/VersionControlRoot.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {

namespace {

bool holdsVersionControl(StringRef Directory) {
  SmallString<256> Marker(Directory);
  sys::path::append(Marker, ".git");
  return sys::fs::exists(Marker);
}

} // namespace

std::optional<std::string> findVersionControlRoot(StringRef Path) {
  for (StringRef Directory = sys::path::parent_path(Path); !Directory.empty();
       Directory = sys::path::parent_path(Directory)) {
    if (holdsVersionControl(Directory))
      return Directory.str();
    // The root directory has been tested by now: /a/b/c.c tries /a/b, /a, then /.
    if (Directory == sys::path::root_path(Directory))
      break;
  }
  return std::nullopt;
}

std::optional<std::string>
findCommonVersionControlRoot(ArrayRef<std::string> Paths) {
  // Sources share their folders: each folder is looked up once.
  StringMap<std::optional<std::string>> RootOfFolder;
  std::optional<std::string> Common;
  for (const std::string &Path : Paths) {
    StringRef Folder = sys::path::parent_path(Path);
    auto [Entry, Inserted] = RootOfFolder.try_emplace(Folder);
    if (Inserted)
      Entry->second = findVersionControlRoot(Path);
    const std::optional<std::string> &Root = Entry->second;
    if (!Root || (Common && *Common != *Root))
      return std::nullopt;
    Common = Root;
  }
  // Still empty when Paths is empty.
  return Common;
}

} // namespace talvo
