// diagnose --dump-db and --prune-db.
#include "cli/DatabaseMaintenance.h"

#include "support/EngineHandle.h"

#include "zq/zq.h"

#include "llvm/ADT/STLFunctionalExtras.h"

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
