/*
 * Lists the modules that could not be resolved, grouped by cause, and prints a hint with an
 * example command line for incremental analysis. The hint tests its conditions first, then prints
 * the suggestions heading, asks getIncrementalAnalysisTarget for a file to name, and prints the
 * current command line again with that file as its target. When no concrete file can be named, a
 * placeholder is used instead.
 */
#include "reports/MissingModules.h"

#include "cli/ArgumentOptions.h"
#include "cli/Tool.h"
#include "reports/Suggestions.h"
#include "support/EngineStrings.h"
#include "support/PathCompare.h"
#include "support/RelativePath.h"

#include "zq/CompilationDB.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Path.h"

using namespace llvm;

namespace talvo {

namespace {

void printNameLines(raw_ostream &OS, const OrderedTextSet &List) {
  for (const std::string &Name : List)
    OS << "  " << formatv("- {0}\n", Name);
  OS << '\n';
}

/// The suggested run analyses the target file alone: the inputs of this run
/// are left out.
bool isNotInput(void *, OptionID ID) {
  return !optionMatches(ID, OptionID::Input);
}

} // namespace

// The main heading is printed even if all three sets are empty; a group is left out, heading
// included, when its own set is empty.
void printMissingModules(raw_ostream &OS, const ModuleProblems &Modules) {
  OS << '\n';
  printHeading(OS, "LIST OF MISSING MODULES");
  OS << "\n\n";
  if (!Modules.failingInternalModules.empty()) {
    printBold(OS, raw_ostream::MAGENTA, "Failing internal dependencies");
    OS << " (failed to compile which causes missing transitive "
          "dependencies):\n";
    printNameLines(OS, Modules.failingInternalModules);
  }
  if (!Modules.unreachableInternalModules.empty()) {
    printBold(OS, raw_ostream::MAGENTA, "Unreachable internal dependencies");
    OS << " (provided but could not be found where needed, possibly missing "
          "compiler flags):\n";
    printNameLines(OS, Modules.unreachableInternalModules);
  }
  if (!Modules.missingExternalModules.empty()) {
    printBold(OS, raw_ostream::YELLOW, "Missing external dependencies");
    OS << " (not provided anywhere in this project): ";
    // ListSeparator prints nothing on its first use and a comma with a space afterwards, so
    // modules a and b come out as `a`, `b` on one line.
    ListSeparator Separator(", ");
    for (const std::string &Name : Modules.missingExternalModules)
      OS << Separator << formatv("`{0}`", Name);
    OS << "\n\n";
  }
}

std::string getIncrementalAnalysisTarget(Tool &TheTool) {
  VisitationOptions Visitation(TheTool.arguments);
  ArrayRef<TalvoFilter> Filters = Visitation.getInputFilters();
  if (!Filters.empty())
    return Filters.front().getFile().str();
  CompilationDatabaseHandle *Database =
      TheTool.arguments.getCompilationDatabase();
  ZQOpaqueCompilationDBEntry *Entry =
      Database ? libzq_CompilationDB_get(Database->get(), 0) : nullptr;
  // Entry can be non-null only if Database is, so the code below dereferences Database without
  // testing it again.
  if (!Entry)
    return "<target_file>";
  std::string DatabaseFile =
      takeEngineString(libzq_CompilationDB_getDBFilepath(Database->get()))
          .value_or("");
  // Paths are resolved in two steps: the entry's directory against the folder of the database
  // file, then the entry's file against that directory. DatabaseFile has to be a named variable
  // that outlives the call, because parent_path returns a view into it.
  std::string Directory = makeAbsolutePath(
      takeEngineString(libzq_CompilationDBEntry_getDirectory(Entry))
          .value_or(""),
      sys::path::parent_path(DatabaseFile));
  SmallString<256> File(makeAbsolutePath(
      takeEngineString(libzq_CompilationDBEntry_getFile(Entry)).value_or(""),
      Directory));
  if (makeRelativePath(File, ""))
    return "<target_file>";
  return std::string(File);
}

void printIncrementalAnalysisHint(raw_ostream &OS,
                                  const TalvoExecutionStats &Stats,
                                  Tool &TheTool, bool &HeaderPrinted) {
  ParsedArguments &Arguments = TheTool.arguments;
  CompilationDatabaseHandle *Database = Arguments.getCompilationDatabase();
  // Everything is tested before the first output, so HeaderPrinted stays untouched when there is
  // no hint. The null test must come before the entry count, which dereferences Database.
  if (Stats.dependencyInvocations == 0 || Arguments.getDatabasePath() ||
      !Database || libzq_CompilationDB_getNumEntries(Database->get()) == 0)
    return;
  printSuggestionsHeader(OS, HeaderPrinted);
  std::string Target = getIncrementalAnalysisTarget(TheTool);
  OS << "  Take advantage of static incremental analysis by specifying both "
        "a database ("
     << getOptionSpelling(OptionID::Db)
     << ") and a target source file, e.g.:\n";
  OS.indent(8);
  ExtraOption Extra{OptionID::Db, std::string("talvo.db")};
  // isNotInput filters out the inputs of this run, so Target replaces them instead of being added
  // to them.
  Arguments.printCommandLine(OS, Arguments.getSubcommand(), Extra,
                             parseFilePosition(Target), isNotInput, nullptr,
                             /*Style=*/1);
  OS << "\n\n";
}

} // namespace talvo
