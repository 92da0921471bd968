// Compilation databases and their entries.
#include "api/CompilationDB.h"

#include "api/Strings.h"

using namespace zq;

namespace {

// A caller not interested in the reason may pass null. The slot is written only on failure, so it
// should be set to null beforehand if it is to be tested afterwards.
void setError(ZQOpaqueString **Error, std::string Text) {
  if (Error)
    *Error = newString(std::move(Text));
}

} // namespace

extern "C" {

ZQOpaqueCompilationDB *libzq_CompilationDB_create(const char *path,
                                                 ZQOpaqueString **error) {
  return libzq_CompilationDB_createWithAnalysisDb(path, nullptr, error);
}

ZQOpaqueCompilationDB *libzq_CompilationDB_AutoDetectFromPath(
    const char *path, ZQOpaqueString **error) {
  return libzq_CompilationDB_AutoDetectFromPathWithAnalysisDb(path, nullptr, error);
}

// On failure the result is null and the reason goes to error. On success the caller owns the
// database and frees it with libzq_CompilationDB_dispose.
ZQOpaqueCompilationDB *libzq_CompilationDB_createWithAnalysisDb(const char *path,
                                                               const char *analysisDb,
                                                               ZQOpaqueString **error) {
  if (!path) {
    setError(error, "no compilation database path given");
    return nullptr;
  }
  std::string Error;
  // The reader takes a pointer to a std::string, with null meaning no analysis database. This
  // local holds the converted C string and has to live until the reader returns.
  std::optional<std::string> Stored = analysisDb ? std::optional<std::string>(analysisDb)
                                                 : std::nullopt;
  std::unique_ptr<ZQOpaqueCompilationDB> Database =
      readCompilationDatabase(path, Error, Stored ? &*Stored : nullptr);
  if (!Database)
    setError(error, std::move(Error));
  return Database.release();
}

// Unlike libzq_CompilationDB_createWithAnalysisDb, a null path is not refused here but handed to
// the search as an empty string.
ZQOpaqueCompilationDB *libzq_CompilationDB_AutoDetectFromPathWithAnalysisDb(
    const char *path, const char *analysisDb, ZQOpaqueString **error) {
  std::string Error;
  std::optional<std::string> Stored = analysisDb ? std::optional<std::string>(analysisDb)
                                                 : std::nullopt;
  std::unique_ptr<ZQOpaqueCompilationDB> Database =
      findCompilationDatabase(path ? path : "", Error, Stored ? &*Stored : nullptr);
  if (!Database)
    setError(error, std::move(Error));
  return Database.release();
}

unsigned libzq_CompilationDB_getNumEntries(ZQOpaqueCompilationDB *db) {
  return db ? static_cast<unsigned>(db->Entries.size()) : 0;
}

// The entry belongs to the database and is not to be freed by the caller; the pointer is dead once
// the database is disposed of.
ZQOpaqueCompilationDBEntry *libzq_CompilationDB_get(ZQOpaqueCompilationDB *db,
                                                    unsigned i) {
  if (!db || i >= db->Entries.size())
    return nullptr;
  return &db->Entries[i];
}

ZQOpaqueString *libzq_CompilationDB_getDBFilepath(ZQOpaqueCompilationDB *db) {
  if (!db || db->Path.empty())
    return nullptr;
  return newString(db->Path);
}

// Judges by the File name of each entry, not by the compiler in its command, and stops at the
// first match. LanguageOther can be asked for like the rest.
int libzq_CompilationDB_containsLanguage(ZQOpaqueCompilationDB *db, int lang) {
  if (!db)
    return 0;
  for (const ZQOpaqueCompilationDBEntry &Entry : db->Entries)
    if (getSourceLanguageOfPath(Entry.File) == lang)
      return 1;
  return 0;
}

void libzq_CompilationDB_dispose(ZQOpaqueCompilationDB *db) { delete db; }

ZQOpaqueString *
libzq_CompilationDBEntry_getDirectory(ZQOpaqueCompilationDBEntry *e) {
  if (!e || e->Directory.empty())
    return nullptr;
  return newString(e->Directory);
}

ZQOpaqueStringList *
libzq_CompilationDBEntry_getCommand(ZQOpaqueCompilationDBEntry *e) {
  // An entry without a command gives null instead of an empty list, so callers must test the
  // result before reading it.
  if (!e || e->Command.empty())
    return nullptr;
  // The words are copied into a new list in their original order, so the compiler stays first and
  // the list does not depend on the entry.
  auto *List = new ZQOpaqueStringList();
  for (const std::string &Word : e->Command)
    List->Items.emplace_back(Word);
  return List;
}

ZQOpaqueString *libzq_CompilationDBEntry_getFile(ZQOpaqueCompilationDBEntry *e) {
  if (!e || e->File.empty())
    return nullptr;
  return newString(e->File);
}

} // extern "C"
