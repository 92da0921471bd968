// The parsed command line: the record that parsing fills and validation
// completes, and its owning handle.
#ifndef TALVO_CLI_PARSEDARGUMENTS_H
#define TALVO_CLI_PARSEDARGUMENTS_H

#include "cli/ArgumentVector.h"
#include "cli/CheckSelection.h"
#include "cli/CommandEchoCache.h"
#include "cli/ExtraOption.h"
#include "cli/InputSelection.h"
#include "cli/OptionTable.h"
#include "cli/Subcommand.h"
#include "support/ArgumentFlag.h"
#include "support/ArgumentSettings.h"
#include "support/ColoredStream.h"
#include "support/EngineHandle.h"
#include "support/FilePosition.h"
#include "support/RewriteRequest.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Option/ArgList.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZQOpaqueCompilationDB;

namespace talvo {

/// Owns the analysis library's compilation database.
using CompilationDatabaseHandle = EngineHandle<ZQOpaqueCompilationDB>;

struct ParsedArgumentsData {
  ParsedArgumentsData(std::optional<Subcommand> Command,
                      llvm::StringRef ProgramName, ArgumentVector Arguments,
                      llvm::opt::InputArgList ArgList);
  ParsedArgumentsData(const ParsedArgumentsData &) = delete;
  ParsedArgumentsData &operator=(const ParsedArgumentsData &) = delete;
  ~ParsedArgumentsData();

  // --- Argument queries. Aliases and group members match; a claimed
  // argument is not reported as unused after the run.

  /// The last matching argument, claimed; null when none.
  llvm::opt::Arg *getLastArg(OptionID ID);
  /// The same, claimed only when Claim is set.
  llvm::opt::Arg *findLastArg(OptionID ID, bool Claim);
  /// The first value of the last matching argument.
  std::optional<llvm::StringRef> getLastArgValue(OptionID ID, bool Claim);
  /// Every matching argument in command-line order, not claimed.
  llvm::SmallVector<llvm::opt::Arg *, 4> getAllArgs(OptionID ID) const;
  /// Every value of every matching argument in order, each claimed.
  std::vector<std::string> getAllArgValues(OptionID ID);

  /// The subcommand; Screening when no subcommand word was given.
  Subcommand getSubcommand() const;
  bool hasGodMode();
  OutputFormat getOutputFormat();
  /// True for `rewrite -o -`: standard output carries the rewritten code
  /// only, and everything else the run prints goes to standard error.
  bool writesCodeToStandardOutput();

  /// Writes "<program>: warning: " and returns OS, or returns a stream that
  /// discards everything when warnings are off.
  llvm::raw_ostream &printWarningPrefix(llvm::raw_ostream &OS) const;

  /// The last step of parsing: whether there is something to analyze.
  /// Returns an exit status when the run ends here.
  std::optional<int> requireInputs(llvm::raw_ostream &Out,
                                   llvm::raw_ostream &Err);

  // --- Steps of parsing that fill the record.

  /// Reads the check filters into Checks; false after printing an error.
  bool parseCheckSelection(llvm::raw_ostream &Err);
  /// Validates the options of the subcommand and fills the settings;
  /// false after printing an error.
  bool validateForSubcommand(llvm::raw_ostream &Info, llvm::raw_ostream &Err);
  /// Passes the developer debug options to the analysis library.
  void applyDebugSwitches();

  // --- Fields, with the defaults of a fresh record.

  std::optional<Subcommand> Command;
  /// argv[0] exactly as given.
  llvm::StringRef ProgramName;
  ArgumentVector Arguments;
  std::optional<CompilationDatabaseHandle> CompilationDatabase;
  bool DatabaseAutoDetected = false;
  std::optional<DiagnoseKind> Diagnose;
  uint32_t PruneCount = 0;
  std::optional<OpenMPParadigm> OpenMP;
  std::optional<bool> ShowMessages;
  std::optional<bool> FootprintVerbose;
  std::optional<bool> ProjectStatsVerbose;
  std::optional<bool> ChecksVerbose;
  std::optional<RewriteRequest> Rewrite;
  uint32_t Flags = 0;
  bool InnerLoops = true;
  std::optional<CheckSelection> Checks;
  FloatingPointPrecision Precision = FloatingPointPrecision::Relaxed;
  std::optional<int32_t> MaximumLevel;
  ColorMode Colors = ColorMode::Auto;
  int32_t DeveloperCostPerYear = 100000;
  int32_t DeveloperHoursPerYear = 1800;
  float CheckerEffort = 1.0f;
  bool RoiDefaultParameters = true;
  bool RoiBreakdown = false;
  bool RoiCheckers = false;
  bool ScreeningVerbose = false;
  bool ScreeningCheckFilter = false;
  bool HttpServer = false;
  std::optional<llvm::StringRef> HtmlDirectory;
  bool ForceNormalize = false;
  llvm::SmallVector<llvm::StringRef, 3> Temporaries;
  std::optional<InputSelection> Inputs;
  std::optional<std::string> DatabasePath;
  llvm::opt::InputArgList ArgList;
  /// The command-line echoes printed so far (see printCommandLine).
  CommandEchoCache Echoes;
};

/// Move-only owner of the one ParsedArgumentsData of the run.
class ParsedArguments {
public:
  ParsedArguments() = default;
  explicit ParsedArguments(std::unique_ptr<ParsedArgumentsData> Data)
      : Data(std::move(Data)) {}

  ParsedArgumentsData &data() { return *Data; }
  const ParsedArgumentsData &data() const { return *Data; }
  explicit operator bool() const { return Data != nullptr; }

  Subcommand getSubcommand() const { return Data->getSubcommand(); }
  uint32_t getFlags() const { return Data->Flags; }
  ColorMode getColorMode() const { return Data->Colors; }
  OutputFormat getOutputFormat() { return Data->getOutputFormat(); }
  /// Valid for diagnose only.
  DiagnoseKind getDiagnoseKind() const { return *Data->Diagnose; }
  /// Valid for checks and report.
  bool isChecksReportVerbose() const { return Data->ChecksVerbose.value_or(false); }
  /// Null when no compilation database was loaded.
  CompilationDatabaseHandle *getCompilationDatabase();
  std::optional<std::string> getDatabasePath() const {
    return Data->DatabasePath;
  }
  bool hasCompilerDrivenMode();
  bool hasGodMode() { return Data->hasGodMode(); }
  bool writesCodeToStandardOutput() {
    return Data->writesCodeToStandardOutput();
  }
  bool hasStopOnError();
  std::optional<std::string> getCFlags();
  std::optional<std::string> getCxxFlags();
  std::optional<std::string> getFortranFlags();
  /// The tool's words before the first "--", exactly as given.
  llvm::ArrayRef<const char *> getRawToolArguments() const {
    return Data->Arguments.RawToolWords;
  }
  /// The words after the first "--", exactly as given.
  llvm::ArrayRef<const char *> getCompilerInvocation() const {
    return Data->Arguments.RawCompilerWords;
  }
  /// The compiler words after expansion and merging.
  llvm::ArrayRef<const char *> getCompilerArguments() const {
    return Data->Arguments.CompilerWords;
  }
  std::optional<std::string> getMemorySampleReportPath();
  std::optional<llvm::StringRef> getHtmlOutputDirectory() const {
    return Data->HtmlDirectory;
  }
  /// The inputs and the formatter's options rendered back to their words.
  llvm::SmallVector<std::string, 16> getFormatArguments() const;
  /// Warns about every argument that no query claimed.
  void warnUnusedArguments(llvm::raw_ostream &Err) const;

  /// The words of a command line that runs Target with the run's own
  /// options: program, subcommand word, the Extras that fit, the position
  /// (Style 0 as file and function, 1 as line and column), the run's
  /// arguments that fit Target and the Extras and that Predicate (when not
  /// null) accepts, then "--" and the compiler words. Returns the index of
  /// that "--" in Words, or Words.size() when there is no compiler part.
  size_t collectCommandLine(llvm::SmallVectorImpl<std::string> &Words,
                            Subcommand Target,
                            llvm::ArrayRef<ExtraOption> Extras,
                            const std::optional<FilePosition> &Position,
                            OptionPredicate Predicate, void *Context,
                            int Style) const;
  /// Writes the same command line as one line without a line end, each word
  /// quoted for a POSIX shell when it needs it.
  void printCommandLine(llvm::raw_ostream &OS, Subcommand Target,
                        llvm::ArrayRef<ExtraOption> Extras,
                        const std::optional<FilePosition> &Position,
                        OptionPredicate Predicate, void *Context,
                        int Style) const;

private:
  std::unique_ptr<ParsedArgumentsData> Data;
};

/// Writes "<program>: error: " (the label bold red when OS writes colours).
llvm::raw_ostream &printErrorPrefix(llvm::raw_ostream &OS,
                                    llvm::StringRef ProgramName);
/// Writes Word so that a POSIX shell reads it back as one word: in single
/// quotes when it is empty or holds a character that is not shell-safe.
llvm::raw_ostream &printQuotedArgument(llvm::raw_ostream &OS,
                                       llvm::StringRef Word);
/// Whether the option is kept in the command line recorded for a crash
/// re-run: all but inputs, --exclude and --compile-commands.
bool isRerunOption(OptionID ID);

} // namespace talvo

#endif
