// diagnose --dump-db and --prune-db.
#include "cli/DatabaseMaintenance.h"

#include "support/EngineHandle.h"
#include "support/RegularFile.h"

#include "zq/zq.h"

#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/Support/FileSystem.h"

#include <limits>

using namespace llvm;

namespace talvo {

namespace {

using ProjectHandle = EngineHandle<ZQOpaqueProject>;

/// The --db path exactly as the command line holds it.
std::optional<std::string> databasePath(ParsedArgumentsData &Data) {
  if (Data.DatabasePath)
    return Data.DatabasePath;
  if (std::optional<StringRef> Path =
          Data.getLastArgValue(OptionID::Db, /*Claim=*/true))
    return Path->str();
  return std::nullopt;
}

/// Why the file at Path is no database to dump or prune, if it is none.
/// Maintenance never creates a database: the library would create a missing
/// file and turn an empty one into a database, so only an existing, non-empty
/// regular file goes to it (which refuses files of other programs unchanged).
std::optional<std::string> refuseToMaintain(StringRef Path) {
  if (Error E = checkRegularFile(Path, std::numeric_limits<uint64_t>::max()))
    return takeFileError(std::move(E)).second;
  uint64_t Size = 0;
  if (std::error_code EC = sys::fs::file_size(Path, Size))
    return EC.message();
  if (Size == 0)
    return std::string("the file is empty, not a Talvo analysis database");
  return std::nullopt;
}

/// Opens the database of --db for maintenance and runs \p Operation on it.
int withDatabase(ParsedArgumentsData &Data, raw_ostream &Err,
                 OptionID Maintenance,
                 function_ref<bool(ZQOpaqueProject *)> Operation) {
  std::optional<std::string> Path = databasePath(Data);
  if (!Path) {
    printErrorPrefix(Err, Data.ProgramName)
        << "option '" << getOptionSpelling(Maintenance) << "' requires '"
        << getOptionSpelling(OptionID::Db) << "'\n";
    return 1;
  }
  if (Path->empty()) {
    printErrorPrefix(Err, Data.ProgramName)
        << "option '" << getOptionSpelling(OptionID::Db)
        << "' requires a file name\n";
    return 1;
  }
  if (std::optional<std::string> Why = refuseToMaintain(*Path)) {
    printErrorPrefix(Err, Data.ProgramName)
        << "Failed to open Talvo database file '" << *Path << "': " << *Why
        << '\n';
    return 1;
  }
  ProjectHandle Project(libzq_Project_create(), libzq_Project_dispose);
  ZQOpaqueString *Message = nullptr;
  int Status = libzq_Project_openOrCreateDb(Project.get(), Path->c_str(),
                                            /*reset=*/0, &Message,
                                            /*recordExecution=*/0);
  if (Status != 0) {
    std::string Text;
    if (Message) {
      if (const char *Data = libzq_String_getData(Message))
        Text = Data;
      libzq_String_dispose(Message);
    }
    printErrorPrefix(Err, Data.ProgramName)
        << "Failed to open or create Talvo database file '" << *Path
        << "': " << Text << '\n';
    return 1;
  }
  return Operation(Project.get()) ? 0 : 1;
}

} // namespace

int dumpDatabase(ParsedArgumentsData &Data, raw_ostream &Err) {
  return withDatabase(Data, Err, OptionID::DumpDb, [](ZQOpaqueProject *P) {
    // The listing goes to the process's standard output, after what the
    // tool wrote there already.
    outs().flush();
    return libzq_Project_dumpDB(P, "-") != 0;
  });
}

int pruneDatabase(uint32_t Keep, ParsedArgumentsData &Data, raw_ostream &Err) {
  return withDatabase(Data, Err, OptionID::PruneDb, [Keep](ZQOpaqueProject *P) {
    return libzq_Project_pruneDB(P, Keep) != 0;
  });
}

} // namespace talvo
