// The objects behind ZQOpaqueCompilationDB and ZQOpaqueCompilationDBEntry,
// and the reader of compile_commands.json files.
#ifndef ZQ_API_COMPILATIONDB_H
#define ZQ_API_COMPILATIONDB_H

#include "visit/FortranPlan.h"
#include "zq/zq.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Language numbers as SourceLanguage gives them.
namespace zq {
constexpr int LanguageC = 0;
constexpr int LanguageCxx = 1;
constexpr int LanguageFortran = 2;
constexpr int LanguageOther = 3;

/// The language of a source file, from its extension.
int getSourceLanguageOfPath(std::string_view Path);
} // namespace zq

struct ZQOpaqueCompilationDBEntry {
  /// The entry's working directory, absolute.
  std::string Directory;
  /// The source file as the entry names it.
  std::string File;
  /// The command words, the compiler first.
  std::vector<std::string> Command;

  /// The file made absolute against the directory.
  std::string absoluteFile() const;
};

struct ZQOpaqueCompilationDB {
  /// The database file, as it was named or found.
  std::string Path;
  std::vector<ZQOpaqueCompilationDBEntry> Entries;
  /// The module scans of the Fortran entries, made to order them.
  std::shared_ptr<const zq::EarlierScans> Scans;
  /// The content hashes that taking stored scans read.
  std::shared_ptr<zq::FileHashes> Hashes;
};

namespace zq {

/// Reads a compilation database file. Returns null and sets Error when the
/// file cannot be read or is not a compilation database. With the path of
/// an analysis database, the module scans that order the Fortran entries
/// are taken from it for the sources that have not changed since a visit
/// stored them there.
std::unique_ptr<ZQOpaqueCompilationDB>
readCompilationDatabase(const std::string &Path, std::string &Error,
                        const std::string *AnalysisDatabase = nullptr);

/// Searches the directory of Path (Path itself when it is a directory) and
/// every directory above it for a compilation database.
std::unique_ptr<ZQOpaqueCompilationDB>
findCompilationDatabase(const std::string &Path, std::string &Error,
                        const std::string *AnalysisDatabase = nullptr);

} // namespace zq

#endif
