// Steps of parsing and start-up that other parts of talvo provide. The
// command-line driver and createTool call them in their places; until a
// part is built, its definition in StepsNotYetBuilt.cpp stands in (and says
// so), and the part replaces it there when it lands.
#ifndef TALVO_CLI_STEPSNOTYETBUILT_H
#define TALVO_CLI_STEPSNOTYETBUILT_H

#include "cli/ParsedArguments.h"
#include "support/ColoredStream.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>
#include <string>

namespace talvo {

// --- Command-line parsing (the steps of parseCommandLine).

/// Checks the deprecated rewrite variants; false after printing an error.
bool warnDeprecatedVariants(ParsedArgumentsData &Data, llvm::raw_ostream &Err);
/// --completions: prints the completion script of Shell.
int printCompletionScript(llvm::StringRef Shell, llvm::raw_ostream &OS);
/// --autocomplete=: prints the completion candidates of Value.
int runAutocomplete(llvm::StringRef Value,
                    llvm::ArrayRef<OptionID> InformationalOptions,
                    llvm::raw_ostream &OS);
/// --list-available-checkers: the checks listing with its legend.
int listAvailableChecks(uint32_t Flags, ColorMode Colors,
                        llvm::ArrayRef<CheckTag> CategoryTags,
                        llvm::raw_ostream &OS);
/// --list-optimizing-compilers.
int printSupportedCompilers(llvm::raw_ostream &OS, llvm::StringRef Title);
/// diagnose --dump-db and --prune-db.
int dumpDatabase(ParsedArgumentsData &Data, llvm::raw_ostream &Err);
int pruneDatabase(uint32_t Keep, ParsedArgumentsData &Data,
                  llvm::raw_ostream &Err);
/// Keeps the tool's words for the crash message.
void recordCommandLineForCrash(const ParsedArguments &Arguments);
/// Makes the global timer print each sample as it is recorded (--debug).
void enableTimerSamplePrinting();

// --- Compilation database queries of the analysis library.

unsigned getCompilationDatabaseEntryCount(ZQOpaqueCompilationDB *Database);
/// The file the database was read from; absent when the library names none.
std::optional<std::string>
getCompilationDatabasePath(ZQOpaqueCompilationDB *Database);

// --- Start-up (the steps of createTool).

/// Starts the pager of TALVO_PAGER when standard output is a terminal.
void startPager();
/// Registers the crash reduction and the crash message.
void installCrashCallbacks();
/// Makes sure that the per-user settings hold an installation identifier.
void ensureInstallationId(llvm::StringRef Argv0, llvm::raw_ostream &Err);
/// Stores the current settings version; returns the one stored before.
int updateSettingsVersion();
/// The one-time tip about shell completion.
void printCompletionTip(llvm::raw_ostream &OS, llvm::StringRef Argv0);

} // namespace talvo

#endif
