/*
 * Opens the analysis project with its optional incremental database, then runs one library visit
 * over it. openProjectDatabase has to come first, since visitProject works on the project created
 * there. It records the database status in the action and prints it when progress output asks for
 * it. visitProject brackets the library call with the visitor's begin and end hooks, and either
 * hook can decide the result.
 */
#include "driver/ProjectVisit.h"

#include "cli/Tool.h"
#include "driver/VisitConfiguration.h"
#include "driver/visitors/PhaseTimerVisitor.h"
#include "driver/visitors/ProgressPrinters.h"
#include "support/ArgumentFlag.h"
#include "support/EngineStrings.h"
#include "support/NamedTimer.h"
#include "visitors/EventRoutes.h"
#include "visitors/MakeVisitor.h"

#include "llvm/Support/FileSystem.h"

using namespace llvm;

namespace talvo {

StringRef getDatabaseStatusName(DatabaseStatus Status) {
  switch (Status) {
  case DatabaseStatus::New:
    return "New";
  case DatabaseStatus::IncompatibleReset:
    return "Incompatible -> Reset";
  case DatabaseStatus::Existent:
    return "Existent";
  case DatabaseStatus::Failure:
    return "Failure";
  }
  return "";
}

namespace {

void reportDatabaseState(VisitAction &Action) {
  uint32_t Flags = Action.tool.arguments.getFlags();
  const std::optional<std::string> &Path =
      Action.visitConfiguration.databasePath;
  // Every progress bit must be set, not just one of them. With all bits set the state is printed
  // even without a database, as Disabled; with fewer, only a configured database is mentioned, and
  // without its location and status.
  bool All = (Flags & ProgressMask) == ProgressMask;
  if (!All && !Path)
    return;
  raw_ostream &Log = Action.streams.log;
  Log << "\nSearching Incremental Static Analysis database...";
  if (!Path) {
    printColored(Log, raw_ostream::SAVEDCOLOR, " Disabled\n");
  } else {
    printColored(Log, raw_ostream::GREEN, " Enabled\n");
    if (All) {
      Log << " - Database location: " << *Path << "\n"
          << " - Database status: "
          << getDatabaseStatusName(
                 Action.databaseStatus.value_or(DatabaseStatus::Failure))
          << "\n"
          << "Searching Incremental Static Analysis database...";
      printColored(Log, raw_ostream::GREEN, " Done\n");
    }
  }
  Log.flush();
}

} // namespace

bool openProjectDatabase(VisitAction &Action) {
  Action.project.emplace(libzq_Project_create(), libzq_Project_dispose);
  // Reading the compilation database scanned its Fortran sources for their
  // modules: the visit, which follows at once, need not read them again.
  if (CompilationDatabaseHandle *Database =
          Action.tool.arguments.getCompilationDatabase();
      Database && *Database)
    libzq_Project_reuseSourceScans(Action.project->get(), Database->get());
  const std::optional<std::string> &Path =
      Action.visitConfiguration.databasePath;
  bool Success = true;
  if (Path) {
    // Tested before the open call, which may create the file and would make a new database look
    // like an existing one.
    DatabaseStatus Status = sys::fs::is_regular_file(*Path)
                                ? DatabaseStatus::Existent
                                : DatabaseStatus::New;
    ZQOpaqueString *Message = nullptr;
    // The first attempt passes 0 and so leaves an incompatible database alone; result 1 reports
    // the incompatibility, and only then does the second call pass 1 to replace it.
    int Result = libzq_Project_openOrCreateDb(Action.project->get(),
                                              Path->c_str(), 0, &Message, 1);
    if (Result == 1) {
      // The text of the first attempt is dropped and the pointer cleared, so that the error below
      // can only quote the second attempt.
      takeEngineString(Message);
      Message = nullptr;
      OutputStreams &Streams = Action.streams;
      (Streams.isWarningEnabled()
           ? Streams.beginWarning()
           : static_cast<raw_ostream &>(Streams.nullStream))
          << "The given database was created with a different Talvo version "
             "and its content can't be reused safely. It will be discarded "
             "and a new one will be created instead.\n";
      Result = libzq_Project_openOrCreateDb(Action.project->get(),
                                            Path->c_str(), 1, &Message, 1);
      // Any failure of the second attempt becomes 2, so a repeated 1 is not taken for another
      // request to reset; it ends in the error branch below.
      if (Result == 0)
        Status = DatabaseStatus::IncompatibleReset;
      else
        Result = 2;
    }
    std::optional<std::string> Text = takeEngineString(Message);
    if (Result != 0) {
      Action.streams.errorReported = true;
      beginErrorLine(Action.streams.error, Action.streams.programName)
          << "Failed to open or create Talvo database file '" << *Path
          << "': " << Text.value_or("") << "\n";
      Status = DatabaseStatus::Failure;
      Success = false;
    }
    // Set only when a path is configured; without one the status stays as it was and the function
    // succeeds.
    Action.databaseStatus = Status;
  }
  // Runs after a failure too, so the status Failure can be shown following the error line.
  reportDatabaseState(Action);
  return Success;
}

bool visitProject(ArrayRef<ModuleConfigHandle *> All,
                  ArrayRef<ModuleConfigHandle *> Selected, bool Visit,
                  ParsedArguments &Arguments, OutputStreams &Streams,
                  VisitorPtr Visitor, VisitConfiguration &Configuration,
                  ZQOpaqueProject *Project, ZQOpaqueCheckIDList *CheckIds,
                  bool Dump) {
  if (Dump) {
    // The visitor tree is not printed.
  }
  // SkipChildren counts as success and Stop as failure; both return before the library is called,
  // and endVisitation is not called either.
  switch (Visitor->beginVisitation()) {
  case VisitResult::SkipChildren:
    return true;
  case VisitResult::Stop:
    return false;
  case VisitResult::Continue:
    break;
  }
  // With timing on, the library's front end and the visit of each module
  // are timed apart.
  if (Visit && isTimingEnabled())
    Visitor = makeVisitor<PhaseTimerVisitor>(std::move(Visitor));
  Subcommand Command = Arguments.getSubcommand();
  bool ChecksFlag =
      Command == Subcommand::Checks || Command == Subcommand::Screening;
  // The library call takes no element counts, so each list ends with a null pointer: two
  // configurations give three entries, and an empty selection gives just the null. The entries are
  // borrowed from the handles, which must outlive the call.
  auto RawList = [](ArrayRef<ModuleConfigHandle *> Configs) {
    std::vector<ZQOpaqueModuleConfig *> Raw;
    Raw.reserve(Configs.size() + 1);
    for (ModuleConfigHandle *Config : Configs)
      Raw.push_back(Config->get());
    Raw.push_back(nullptr);
    return Raw;
  };
  std::vector<ZQOpaqueModuleConfig *> AllRaw = RawList(All);
  std::vector<ZQOpaqueModuleConfig *> SelectedRaw = RawList(Selected);
  // Events of the kinds no visitor acts on are left out of the visit.
  EventRoutes Routes(*Visitor);
  // Routes is passed by address as the callbacks' context and refers to the visitor, so both have
  // to live until this call returns.
  int Result = libzq_Project_visitEvents(
      Project, AllRaw.data(), SelectedRaw.data(), Visit ? 1 : 0, CheckIds,
      Configuration.checksVisitConfig.get(), ChecksFlag ? 1 : 0,
      Routes.kinds().bits(), lzq::dispatchRoutedEvent,
      lzq::forwardRoutedMessages, &Routes);
  // Zero means the library visit failed; the end hook is skipped, so visitors cannot finish their
  // work on partial results.
  if (Result == 0)
    return false;
  getGlobalTimer().addSample("Exit visitation");
  return Visitor->endVisitation() != VisitResult::Stop;
}

} // namespace talvo
