// Reading compile_commands.json files.
#include "api/CompilationDB.h"
#include "model/FileText.h"
#include "api/CompilationDBJson.h"
#include "api/CompilationDBModuleOrder.h"
#include "api/CompilationDBShellSplit.h"
#include "api/DebugSwitches.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace zq {
namespace {

std::string quotedPath(const std::string &Path) { return "'" + Path + "'"; }

// Returns false with a message in Error and leaves Text untouched on failure. The status is
// queried before reading so that a missing path and a directory each get a message of their own;
// whatever else stops the read ends as "cannot be read".
bool readWholeFile(const std::string &Path, std::string &Text,
                   std::string &Error) {
  std::error_code EC;
  fs::file_status Status = fs::status(Path, EC);
  // An error from the status query itself, such as a parent directory that may not be searched, is
  // also reported as "no such file".
  if (EC || !fs::exists(Status)) {
    Error = quotedPath(Path) + ": no such file";
    return false;
  }
  if (fs::is_directory(Status)) {
    Error = quotedPath(Path) + ": is a directory";
    return false;
  }
  std::optional<std::string> Content = readFileText(Path, nullptr, MaxDatabaseFileSize);
  if (!Content) {
    Error = quotedPath(Path) + ": cannot be read";
    return false;
  }
  Text = std::move(*Content);
  return true;
}

// When an entry has both forms, "arguments" wins and "command" is not looked at. The words of
// "arguments" are taken as they are, while "command" still has shell quoting to undo. On failure
// Entry may already hold some words, so the caller must drop it.
bool readCommand(const JsonValue &Object, ZQOpaqueCompilationDBEntry &Entry,
                 std::string &Why) {
  if (const JsonValue *Arguments = Object.find("arguments")) {
    if (Arguments->K != JsonValue::Kind::Array) {
      Why = "\"arguments\" is not a list of texts";
      return false;
    }
    for (const JsonValue &Word : Arguments->Items) {
      if (Word.K != JsonValue::Kind::String) {
        Why = "\"arguments\" is not a list of texts";
        return false;
      }
      Entry.Command.push_back(Word.Text);
    }
    return true;
  }
  if (const JsonValue *Command = Object.find("command")) {
    if (Command->K != JsonValue::Kind::String) {
      Why = "\"command\" is not a text";
      return false;
    }
    Entry.Command = splitShellCommand(Command->Text);
    return true;
  }
  Why = "neither \"arguments\" nor \"command\" is given";
  return false;
}

bool readText(const JsonValue &Object, std::string_view Name, std::string &Out,
              std::string &Why) {
  const JsonValue *Value = Object.find(Name);
  if (!Value || Value->K != JsonValue::Kind::String) {
    Why = "\"" + std::string(Name) + "\" is missing or not a text";
    return false;
  }
  Out = Value->Text;
  return true;
}

// Fields are read in a fixed order and the first one that fails sets Why. Only the directory is
// made absolute here; File stays as written in the database and absoluteFile resolves it when
// needed.
bool readEntry(const JsonValue &Object, const fs::path &BaseDirectory,
               ZQOpaqueCompilationDBEntry &Entry, std::string &Why) {
  if (Object.K != JsonValue::Kind::Object) {
    Why = "not an object";
    return false;
  }
  if (!readText(Object, "directory", Entry.Directory, Why) ||
      !readText(Object, "file", Entry.File, Why) ||
      !readCommand(Object, Entry, Why))
    return false;
  // A relative directory is relative to the database's own directory.
  fs::path Directory(Entry.Directory);
  // With the database in /p/build, a directory of "../src" becomes /p/src. An absolute directory
  // is kept unchanged, without normalisation.
  if (Directory.is_relative())
    Entry.Directory = (BaseDirectory / Directory).lexically_normal().string();
  return true;
}

} // namespace

// Only the text after the last dot of the last path component counts: in "a.b/Makefile" the dot
// comes before the slash, so the result is LanguageOther. The comparison is case-sensitive, which
// matters for "c" (C) and "C" (C++).
int getSourceLanguageOfPath(std::string_view Path) {
  std::size_t Dot = Path.rfind('.');
  std::size_t Slash = Path.rfind('/');
  if (Dot == std::string_view::npos ||
      (Slash != std::string_view::npos && Dot < Slash))
    return LanguageOther;
  std::string_view Ext = Path.substr(Dot + 1);
  for (std::string_view C : {"c", "i"})
    if (Ext == C)
      return LanguageC;
  for (std::string_view Cxx : {"C", "cc", "cp", "cpp", "cxx", "c++", "CPP",
                               "CC", "CXX", "ii"})
    if (Ext == Cxx)
      return LanguageCxx;
  for (std::string_view Fortran :
       {"f", "for", "ftn", "f77", "f90", "f95", "f03", "f08", "fpp", "F",
        "FOR", "FTN", "F77", "F90", "F95", "F03", "F08", "FPP"})
    if (Ext == Fortran)
      return LanguageFortran;
  return LanguageOther;
}

// Returns null with Error set if the file, its JSON or any single entry is bad; no partly filled
// database is returned. Entry numbers in messages count from 1.
std::unique_ptr<ZQOpaqueCompilationDB>
readCompilationDatabase(const std::string &Path, std::string &Error,
                        const std::string *AnalysisDatabase) {
  std::string Text;
  if (!readWholeFile(Path, Text, Error))
    return nullptr;
  JsonValue Document;
  std::string JsonError;
  if (!parseJson(Text, Document, JsonError)) {
    Error = quotedPath(Path) + ": " + JsonError;
    return nullptr;
  }
  if (Document.K != JsonValue::Kind::Array) {
    Error = quotedPath(Path) + ": expected a list of compile commands";
    return nullptr;
  }
  std::error_code EC;
  // Made absolute before taking the parent, because a bare "compile_commands.json" has an empty
  // parent path.
  fs::path BaseDirectory = fs::absolute(fs::path(Path), EC).parent_path();
  auto Database = std::make_unique<ZQOpaqueCompilationDB>();
  Database->Path = Path;
  for (std::size_t I = 0; I < Document.Items.size(); ++I) {
    ZQOpaqueCompilationDBEntry Entry;
    std::string Why;
    if (!readEntry(Document.Items[I], BaseDirectory, Entry, Why)) {
      Error = quotedPath(Path) + ": entry " + std::to_string(I + 1) + ": " + Why;
      return nullptr;
    }
    Database->Entries.push_back(std::move(Entry));
  }
  auto Scans = std::make_shared<EarlierScans>();
  auto Hashes = std::make_shared<FileHashes>();
  // Has to run before Scans and Hashes are moved into the database below, since it works through
  // their raw pointers. A failure inside a scan leaves here as an exception, not as text in Error.
  orderFortranEntries(Database->Entries, Scans.get(), AnalysisDatabase, Hashes.get());
  // The order in which the entries are analysed, for tools that build the
  // project's modules in the same order.
  if (getDebugSwitches().isDebugEnabled("module-order"))
    for (const ZQOpaqueCompilationDBEntry &Entry : Database->Entries)
      std::fprintf(stderr, "module-order %s\n", Entry.absoluteFile().c_str());
  Database->Scans = std::move(Scans);
  Database->Hashes = std::move(Hashes);
  return Database;
}

// Walks from the starting directory up to the root and reads the first file found, so the nearest
// database wins. From /p/src/a.c it tries /p/src, then /p/src/build, then /p, then /p/build. A
// file that is found but cannot be parsed ends the search with its error; no higher directory is
// tried.
std::unique_ptr<ZQOpaqueCompilationDB>
findCompilationDatabase(const std::string &Path, std::string &Error,
                        const std::string *AnalysisDatabase) {
  std::error_code EC;
  fs::path Start = fs::absolute(fs::path(Path.empty() ? "." : Path), EC);
  if (EC) {
    Error = "could not find compile_commands.json from " + quotedPath(Path);
    return nullptr;
  }
  Start = Start.lexically_normal();
  // Anything that is not a directory, including a path that does not exist, starts the search at
  // its parent.
  if (!fs::is_directory(Start, EC))
    Start = Start.parent_path();
  for (fs::path Directory = Start;; Directory = Directory.parent_path()) {
    for (const char *Candidate :
         {"compile_commands.json", "build/compile_commands.json"}) {
      fs::path File = Directory / Candidate;
      if (fs::is_regular_file(File, EC))
        return readCompilationDatabase(File.string(), Error, AnalysisDatabase);
    }
    // The root is its own parent, which ends the walk.
    if (Directory == Directory.parent_path())
      break;
  }
  Error = "could not find compile_commands.json from " + quotedPath(Path);
  return nullptr;
}

} // namespace zq

// An absolute File is returned exactly as written; a relative one is joined to Directory and
// normalised, so "../a.f90" in /p/build gives /p/a.f90.
std::string ZQOpaqueCompilationDBEntry::absoluteFile() const {
  std::filesystem::path FilePath(File);
  if (FilePath.is_absolute())
    return File;
  return (std::filesystem::path(Directory) / FilePath).lexically_normal().string();
}
