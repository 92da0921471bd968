#include "db/OwnJournalVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

namespace zq::db {
namespace {

constexpr const char *VfsName = "zq-own-journal";

/// SQLite's suffixes of the log and the journal, and ours. No "-" follows
/// the first character of ours: SQLite finds the database of a journal (to
/// create the journal with the database's permissions) by cutting the name
/// at its last "-".
constexpr std::pair<std::string_view, std::string_view> Suffixes[] = {
    {"-wal", "-talvowal"}, {"-journal", "-talvojournal"}};

/// Room kept after the default file system's file object for the name of a
/// log or journal it opens: that file system keeps the name by reference
/// for as long as the file is open.
size_t nameOffset(const sqlite3_vfs &Base) {
  return (static_cast<size_t>(Base.szOsFile) + 7) & ~size_t(7);
}

/// \p Name with SQLite's journal suffix replaced by ours; \p Name itself
/// when it has neither.
std::string ownName(std::string_view Name) {
  for (auto [Theirs, Ours] : Suffixes)
    if (Name.size() > Theirs.size() &&
        Name.substr(Name.size() - Theirs.size()) == Theirs)
      return std::string(Name.substr(0, Name.size() - Theirs.size())) +
             std::string(Ours);
  return std::string(Name);
}

sqlite3_vfs *base(sqlite3_vfs *Vfs) {
  return static_cast<sqlite3_vfs *>(Vfs->pAppData);
}

int openFile(sqlite3_vfs *Vfs, sqlite3_filename Name, sqlite3_file *File,
             int Flags, int *OutFlags) {
  sqlite3_vfs *Base = base(Vfs);
  if (!Name || !(Flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)))
    return Base->xOpen(Base, Name, File, Flags, OutFlags);
  std::string Own = ownName(Name);
  if (Own.size() > static_cast<size_t>(Base->mxPathname)) {
    File->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  char *Stored = reinterpret_cast<char *>(File) + nameOffset(*Base);
  std::memcpy(Stored, Own.c_str(), Own.size() + 1);
  return Base->xOpen(Base, Stored, File, Flags, OutFlags);
}

int deleteFile(sqlite3_vfs *Vfs, const char *Name, int SyncDirectory) {
  return base(Vfs)->xDelete(base(Vfs), ownName(Name).c_str(), SyncDirectory);
}

int accessFile(sqlite3_vfs *Vfs, const char *Name, int Flags, int *Result) {
  return base(Vfs)->xAccess(base(Vfs), ownName(Name).c_str(), Flags, Result);
}

/// Registers the file system; nothing when there is no default one.
const char *registerVfs() {
  sqlite3_vfs *Base = sqlite3_vfs_find(nullptr);
  if (!Base)
    return nullptr;
  // Lives as long as the process: SQLite keeps a pointer to it.
  static sqlite3_vfs Vfs = *Base;
  Vfs.pNext = nullptr;
  Vfs.zName = VfsName;
  Vfs.pAppData = Base;
  Vfs.szOsFile = static_cast<int>(nameOffset(*Base)) + Base->mxPathname + 1;
  Vfs.xOpen = openFile;
  Vfs.xDelete = deleteFile;
  Vfs.xAccess = accessFile;
  if (sqlite3_vfs_register(&Vfs, /*makeDflt=*/0) != SQLITE_OK)
    return nullptr;
  return VfsName;
}

} // namespace

const char *ownJournalVfs() {
  static const char *Name = registerVfs();
  return Name;
}

} // namespace zq::db
