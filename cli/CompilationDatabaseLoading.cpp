/*
 * Fills Data.CompilationDatabase from the path named on the command line or by a search, and
 * reports the steps. A named path is opened first; the search runs when there is no database yet
 * or the one there has zero entries, starting from the files of the input filters or else from the
 * working directory. Raw pointers of the C library become owning handles, and its strings are
 * copied and released. Finding no database is not an error, but a named one that cannot be opened
 * makes openCompilationDatabase return false.
 */
#include "cli/CompilationDatabaseLoading.h"

#include "support/Duration.h"
#include "support/Environment.h"
#include "support/IndentedStream.h"
#include "support/RegularFile.h"

#include "zq/CompilationDB.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {
namespace {

/// The library's text of an error string handle, which is released.
std::string takeError(ZQOpaqueString *Error) {
  // A null handle gives an empty text, so callers can pass a handle the library never set.
  if (!Error)
    return "";
  // The copy has to come before the dispose, which ends the life of the handle's text.
  std::string Text = libzq_String_getData(Error);
  libzq_String_dispose(Error);
  return Text;
}

// Takes ownership: pass each raw pointer once, and do not dispose of it elsewhere.
CompilationDatabaseHandle adopt(ZQOpaqueCompilationDB *Database) {
  return CompilationDatabaseHandle(Database, libzq_CompilationDB_dispose);
}

// A non-empty TALVO_NO_AUTODETECT turns the search off, even with the value "0", unless
// isEnvVarSet accepts TALVO_AUTODETECT, which then wins.
bool isAutoDetectionEnabled() {
  const char *Off = std::getenv("TALVO_NO_AUTODETECT");
  if (!Off || !*Off)
    return true;
  return isEnvVarSet("TALVO_AUTODETECT");
}

unsigned countEntries(const CompilationDatabaseHandle &Database) {
  return libzq_CompilationDB_getNumEntries(Database.get());
}

/// Steps of the search after a named database that is missing or empty.
void autoDetect(ParsedArgumentsData &Data, SmallString<128> &Located,
                std::string &LastError) {
  std::optional<CompilationDatabaseHandle> Found;
  if (isAutoDetectionEnabled()) {
    const InputSelection *Inputs =
        Data.Inputs ? &*Data.Inputs : nullptr;
    if (Inputs && !Inputs->inputFilters.empty()) {
      // Filters are tried in order and the first hit ends the loop. Each failure overwrites
      // LastError, so after a fruitless loop it holds the reason of the last filter.
      for (const TalvoFilter &Filter : Inputs->inputFilters) {
        Found = autoDetectCompilationDatabase(Filter.file, &LastError, Data.DatabasePath);
        if (Found)
          break;
      }
    } else {
      SmallString<256> WorkingDirectory;
      // current_path returns an error code, so the negation means success. On failure nothing is
      // searched and LastError stays empty.
      if (!sys::fs::current_path(WorkingDirectory))
        Found = autoDetectCompilationDatabase(WorkingDirectory, &LastError,
                                              Data.DatabasePath);
    }
  }
  if (Found) {
    Data.CompilationDatabase = std::move(*Found);
    Data.DatabaseAutoDetected = true;
    // The path arrives in the same kind of string handle as an error, so takeError copies and
    // releases it too.
    ZQOpaqueString *Path =
        libzq_CompilationDB_getDBFilepath(Data.CompilationDatabase->get());
    Located = takeError(Path);
    return;
  }
  // Nothing was found or the search is off. A named database with zero entries is dropped here as
  // well, so the caller sees no database instead of an empty one.
  Data.CompilationDatabase.reset();
  if (!LastError.empty())
    LastError = formatv("- Could not auto-detect: {0}\n", LastError).str();
}

/// The library's database of the file Path, or null with the reason in
/// Error. A file that is not a regular file of bounded size is refused before
/// the library reads it; the library words the other failures. The module
/// scans of unchanged sources come from the run's analysis database.
ZQOpaqueCompilationDB *openNamedDatabase(StringRef Path, std::string &Error,
                                         const std::optional<std::string> &AnalysisDb) {
  if (llvm::Error Refused = checkRegularFile(Path, DataFileSizeLimit)) {
    auto [EC, Message] = takeFileError(std::move(Refused));
    // A missing file is let through, so that the library words that failure itself.
    if (EC != std::errc::no_such_file_or_directory) {
      Error = ("'" + Path + "': " + Message).str();
      return nullptr;
    }
  }
  ZQOpaqueString *ErrorString = nullptr;
  ZQOpaqueCompilationDB *Database = libzq_CompilationDB_createWithAnalysisDb(
      Path.str().c_str(), AnalysisDb ? AnalysisDb->c_str() : nullptr, &ErrorString);
  if (!Database)
    Error = takeError(ErrorString);
  return Database;
}

} // namespace

std::optional<CompilationDatabaseHandle>
autoDetectCompilationDatabase(StringRef Directory, std::string *Error,
                              const std::optional<std::string> &AnalysisDb) {
  std::string Path = Directory.str();
  ZQOpaqueString *ErrorString = nullptr;
  // Without an Error to fill, the library gets no place for a message; ErrorString then stays null
  // and takeError has nothing to release.
  ZQOpaqueCompilationDB *Database = libzq_CompilationDB_AutoDetectFromPathWithAnalysisDb(
      Path.c_str(), AnalysisDb ? AnalysisDb->c_str() : nullptr,
      Error ? &ErrorString : nullptr);
  if (Database) {
    // A message that came with a success is released unread, and the caller's Error keeps its old
    // value.
    takeError(ErrorString);
    return adopt(Database);
  }
  if (Error)
    *Error = takeError(ErrorString);
  return std::nullopt;
}

bool openCompilationDatabase(raw_ostream &InfoStream, raw_ostream &ErrorStream,
                             ParsedArgumentsData &Data, bool Verbose) {
  std::optional<StringRef> Named =
      Data.getLastArgValue(OptionID::CompileCommands, true);
  // Compiler words leave nothing to load, so this returns before any progress is written; together
  // with a named database they are a conflict.
  if (!Data.Arguments.RawCompilerWords.empty()) {
    if (!Named)
      return true;
    printErrorPrefix(ErrorStream, Data.ProgramName)
        << "You cannot specify a config file and a compiler invocation "
           "simultaneously\n";
    return false;
  }

  raw_null_ostream Silent;
  raw_ostream &Info = Verbose ? InfoStream : Silent;
  // Reading a large database and ordering its Fortran entries by their
  // modules reads every Fortran source and takes seconds: the default
  // progress shows one line while it happens, written out at once.
  bool OneLine = !Verbose && Named && (Data.Flags & ArgumentFlag::ProgressFiles);
  if (OneLine)
    InfoStream << "\nParsing compilation database...";
  else
    Info << "\nParsing compilation database... Started\n";
  InfoStream.flush();
  TimeSpan Span;
  Span.start();
  // Details writes through Info, so its lines vanish unless Verbose is set, also in the one-line
  // mode.
  raw_indented_ostream Details(Info, 1, 1);
  bool Testable = Data.Flags & ArgumentFlag::Testable;
  // Ends the progress begun above and hands Result back. Each return from here on must pass
  // through it once, or the opening line stays without its status and time.
  auto Finish = [&](bool Result) {
    Span.stop();
    raw_ostream &End = OneLine ? InfoStream : Info;
    if (!OneLine)
      End << "Parsing compilation database...";
    End << ' ' << (Result ? "Done" : "Error") << " (";
    printDuration(Span.getDuration(), End, Testable);
    End << ")\n";
    if (OneLine)
      End.flush();
    return Result;
  };

  SmallString<128> Located;
  std::string LastError;
  if (Named) {
    // A directory stands for the file inside it: "build" becomes "build/compile_commands.json".
    Located = *Named;
    if (sys::fs::is_directory(Located))
      sys::path::append(Located, "compile_commands.json");
    std::string Text;
    ZQOpaqueCompilationDB *Database = openNamedDatabase(Located, Text, Data.DatabasePath);
    if (!Database) {
      // With Verbose the reason belongs to the report on InfoStream, and ErrorStream gets nothing.
      if (Verbose) {
        Details << "- Invalid compilation database: " << Text << '\n';
        return Finish(false);
      }
      // The progress line ends before the error is told.
      Finish(false);
      printErrorPrefix(ErrorStream, Data.ProgramName)
          << "invalid compilation database: " << Text << '\n';
      return false;
    }
    Data.CompilationDatabase = adopt(Database);
  }

  // The null test must come first, as countEntries reads through the handle.
  if (!Data.CompilationDatabase || countEntries(*Data.CompilationDatabase) == 0)
    autoDetect(Data, Located, LastError);

  if (!Located.empty())
    Details << formatv("- Located at '{0}'{1}\n", Located,
                       Data.DatabaseAutoDetected ? " (auto-detected)" : "");
  else
    Details << LastError;
  if (Data.CompilationDatabase) {
    ZQOpaqueCompilationDB *Database = Data.CompilationDatabase->get();
    unsigned Entries = libzq_CompilationDB_getNumEntries(Database);
    Details << "- Configuration JSON file parsed successfully (" << Entries
            << (Entries == 1 ? " entry" : " entries") << " in total)\n";
    // This only chooses a message; no entry is reordered here.
    if (libzq_CompilationDB_containsLanguage(Database, 2))
      Details << "- Compilation database entries will be reordered to meet "
                 "module dependencies between Fortran source files\n";
  }
  return Finish(true);
}

} // namespace talvo
