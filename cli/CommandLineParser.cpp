/*
 * Turns the words of the command line and of the configuration file into a ParsedArguments, or
 * into the exit status of a run that ends here. readCommandLine merges and parses the words,
 * derives flags and colours, and answers informational options such as help; parseCommandLine then
 * prints the run header, validates for the subcommand, handles database maintenance and requires
 * inputs. The steps share one ParsedArgumentsData and run in a fixed order, since later ones read
 * what earlier ones stored. A step that ends the run hands back a status or false, and the callers
 * pass the status up without doing anything further.
 */
#include "cli/CommandLineParser.h"

#include "cli/AnalyzerConfigFile.h"
#include "cli/Autocomplete.h"
#include "cli/ChecksListing.h"
#include "cli/CompletionScripts.h"
#include "cli/DatabaseMaintenance.h"
#include "cli/Help.h"
#include "cli/Pager.h"
#include "cli/CrashMessage.h"
#include "cli/RewriteValidation.h"
#include "cli/Version.h"
#include "compilers/SupportedCompilers.h"
#include "support/Duration.h"
#include "support/Environment.h"

#include "llvm/Option/Arg.h"
#include "llvm/Support/Chrono.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/Process.h"

#include "BuildSettings.h"

#include <ctime>

using namespace llvm;
using namespace llvm::opt;

namespace talvo {

namespace {

/// The colour mode that the words ask for before they are parsed: the last
/// --colors= (or --colors) before "--", else NO_COLOR, else auto. Messages
/// about the command line itself come before the parser has derived the
/// mode, and must follow it as much as the reports do.
ColorMode findRequestedColorMode(ArrayRef<const char *> Words) {
  // Stays empty until a usable --colors is seen, which keeps "not asked for" apart from an
  // explicit auto: only the former lets NO_COLOR decide.
  std::optional<ColorMode> Requested;
  for (const char *Word : Words) {
    StringRef Text = Word ? Word : "";
    // Words after "--" belong to the compiler, so a --colors among them says nothing about our own
    // messages.
    if (Text == "--")
      break;
    if (Text == "--colors")
      Requested = ColorMode::Always;
    else if (Text.consume_front("--colors="))
      Requested = StringSwitch<std::optional<ColorMode>>(Text)
                      .Case("auto", ColorMode::Auto)
                      .Case("always", ColorMode::Always)
                      .Case("never", ColorMode::Never)
                      .Default(Requested);
  }
  if (Requested)
    return *Requested;
  std::optional<std::string> NoColor = sys::Process::GetEnv("NO_COLOR");
  // A variable that is set but empty does not count, the same rule as in deriveColorMode.
  if (NoColor && !NoColor->empty())
    return ColorMode::Never;
  return ColorMode::Auto;
}

/// Makes the error stream follow Mode; auto keeps what the terminal shows.
void applyColorMode(raw_ostream &Err, ColorMode Mode) {
  // The auto branch also writes a setting, so a second call replaces what an earlier call forced
  // on or off.
  if (Mode == ColorMode::Never)
    Err.enable_colors(false);
  else if (Mode == ColorMode::Always)
    Err.enable_colors(true);
  else
    Err.enable_colors(Err.has_colors());
}

/// Step 1: the words of .talvo-analyzer, or an exit status.
std::variant<std::string, int> readConfigFileWords(StringRef ProgramName,
                                                   raw_ostream &Err) {
  // The string is the extra words to insert, possibly empty; the int is the status to exit with.
  AnalyzerConfigResult Result = readAnalyzerConfigFile(AnalyzerConfigFileName);
  if (auto *Error = std::get_if<AnalyzerConfigError>(&Result)) {
    switch (Error->ErrorKind) {
    case AnalyzerConfigError::NotFound:
      // The file is optional: when it is missing the run goes on with no extra words.
      return std::string();
    case AnalyzerConfigError::ReadFailed:
      printErrorPrefix(Err, ProgramName)
          << formatv("could not read the configuration file '{0}': {1}\n",
                     AnalyzerConfigFileName, Error->Text);
      return 1;
    case AnalyzerConfigError::Invalid:
      printErrorPrefix(Err, ProgramName)
          << formatv("invalid configuration file '{0}':\n{1}\n",
                     AnalyzerConfigFileName, Error->Text);
      return 1;
    }
  }
  // Each error kind above returns, so the result holds a configuration here and std::get finds it.
  const AnalyzerConfig &Config = std::get<AnalyzerConfig>(Result);
  // Any version other than 1 ends the run before its arguments are used.
  if (Config.Version != 1) {
    printErrorPrefix(Err, ProgramName)
        << "configuration file '" << AnalyzerConfigFileName
        << "' has an unsupported version: " << Config.Version
        << ". Current supported version: " << 1 << '\n';
    return 1;
  }
  return Config.ExtraArgs.value_or("");
}

/// Steps 6 and 7: a missing value or unknown options end the run.
bool reportUnparsedArguments(const InputArgList &Args, unsigned MissingIndex,
                             unsigned MissingCount, unsigned Mask,
                             StringRef ProgramName, raw_ostream &Err) {
  // A missing value is reported alone and first; unknown options are looked at only when each
  // option has its values. False tells the caller to exit with 1.
  if (MissingCount) {
    printErrorPrefix(Err, ProgramName)
        << "argument to '" << Args.getArgString(MissingIndex)
        << "' is missing (expected " << MissingCount
        << (MissingCount == 1 ? " value" : " values") << ")\n";
    return false;
  }
  // The loop goes on after the first unknown option, so that one run names them all.
  bool Unknown = false;
  for (const Arg *A : Args.filtered(toSpecifier(OptionID::Unknown))) {
    Unknown = true;
    std::string Word = A->getAsString(Args);
    printErrorPrefix(Err, ProgramName) << "unsupported option '" << Word << "'";
    std::string Nearest;
    // findNearest returns the edit distance, so a suggestion appears only for a word at most one
    // edit away from an option. The mask keeps it from proposing an option that this subcommand
    // does not accept.
    if (getOptionTable().findNearest(Word, Nearest, Visibility(Mask)) <= 1)
      Err << "; did you mean '" << Nearest << "'?";
    Err << '\n';
  }
  return !Unknown;
}

/// Step 9: the flag word from the options.
void deriveFlags(ParsedArgumentsData &Data) {
  // Only adds bits. Progress bits are left to deriveProgress, which needs to report bad values.
  uint32_t &Flags = Data.Flags;
  if (!Data.getLastArg(OptionID::NoWarnings))
    Flags |= Warnings;
  // The three go together: Brief leaves out legends, details and suggestions at once. The Legends
  // bit is also what makes listAvailableChecks print its legend.
  if (!Data.getLastArg(OptionID::Brief))
    Flags |= Legends | Details | Suggestions;
  // The environment variable has the same effect as the option, for runs whose command line cannot
  // be changed.
  if (Data.getLastArg(OptionID::Testable) || isEnvVarSet("TALVO_TESTABLE"))
    Flags |= Testable;
  if (Data.getLastArg(OptionID::DumpVisitors))
    Flags |= DumpVisitors;
  if (Data.Command == Subcommand::Dev)
    Flags |= DevMode;
  if (Data.getLastArg(OptionID::ShowCompilerOutput))
    Flags |= ShowCompilerOutput;
  if (Data.getLastArg(OptionID::NoEllipsis))
    Flags |= NoEllipsis;
}

void printValueNotRecognized(raw_ostream &Err, StringRef ProgramName,
                             const Arg &A, StringRef Value) {
  printErrorPrefix(Err, ProgramName)
      << formatv("'{0}' option not recognized: '{1}'\n", A.getSpelling(),
                 Value);
}

/// Step 10: the progress bits of --show-progress=.
bool deriveProgress(ParsedArgumentsData &Data, raw_ostream &Err) {
  // Without the option, files and dependencies are shown. With it, the bits are built from the
  // listed values alone.
  Arg *A = Data.getLastArg(OptionID::ShowProgressEq);
  if (!A) {
    Data.Flags |= ProgressFiles | ProgressDependencies;
    return true;
  }
  // Values apply from left to right and add up, except that "none" clears what came before it:
  // functions, none, files leaves only ProgressFiles.
  for (StringRef Value : A->getValues()) {
    uint32_t Bits = StringSwitch<uint32_t>(Value)
                        .Case("none", 0)
                        .Case("files", ProgressFiles)
                        .Case("functions", ProgressFiles | ProgressFunctions)
                        .Case("dependencies",
                              ProgressFiles | ProgressDependencies)
                        .Case("module-parsing", ProgressModuleParsing)
                        .Case("all", ProgressMask)
                        .Default(~0u);
    // All bits set marks an unknown value. Zero could not serve, because it is the valid result
    // for "none".
    if (Bits == ~0u) {
      printValueNotRecognized(Err, Data.ProgramName, *A, Value);
      return false;
    }
    if (Value == "none")
      Data.Flags &= ~ProgressMask;
    Data.Flags |= Bits;
  }
  return true;
}

/// "--colors always" reads as "--colors=always": a bare "--colors" directly
/// followed by one of the option's values takes that value, which would
/// otherwise be read as an input named "always". Any other word after it
/// stays a word of its own, and "--colors" alone still means "always".
void joinColorsValues(SmallVectorImpl<const char *> &Words) {
  // The bound is read again on each pass because erasing shortens the list, and it keeps the look
  // at the next word inside it.
  for (size_t I = 0; I + 1 < Words.size(); ++I) {
    if (!Words[I] || StringRef(Words[I]) != "--colors" || !Words[I + 1])
      continue;
    // The replacements are string literals, so the pointers stored in Words stay valid for the
    // whole run and need no owner.
    const char *Joined = StringSwitch<const char *>(Words[I + 1])
                             .Case("auto", "--colors=auto")
                             .Case("always", "--colors=always")
                             .Case("never", "--colors=never")
                             .Default(nullptr);
    if (!Joined)
      continue;
    Words[I] = Joined;
    // "--colors never a.c" becomes "--colors=never a.c"; the loop then goes on with the word that
    // moved up.
    Words.erase(Words.begin() + I + 1);
  }
}

/// Step 11: the colour mode of --colors=.
bool deriveColorMode(ParsedArgumentsData &Data, raw_ostream &Err) {
  // An explicit value wins over the environment and the pager. False means that the value was
  // unknown and has been reported.
  Arg *A = Data.getLastArg(OptionID::ColorsEq);
  if (!A) {
    // Without --colors=: NO_COLOR (any non-empty value) turns colours off,
    // and output that the pager shows on a terminal keeps them.
    std::optional<std::string> NoColor = sys::Process::GetEnv("NO_COLOR");
    // NO_COLOR is tested before the pager, so it also turns colours off in paged output. If
    // neither applies, Data.Colors keeps its initial mode.
    if (NoColor && !NoColor->empty())
      Data.Colors = ColorMode::Never;
    else if (isPaging())
      Data.Colors = ColorMode::Always;
    return true;
  }
  StringRef Value = A->getValue();
  std::optional<ColorMode> Mode = StringSwitch<std::optional<ColorMode>>(Value)
                                      .Case("auto", ColorMode::Auto)
                                      .Case("always", ColorMode::Always)
                                      .Case("never", ColorMode::Never)
                                      .Default(std::nullopt);
  if (!Mode) {
    printValueNotRecognized(Err, Data.ProgramName, *A, Value);
    return false;
  }
  Data.Colors = *Mode;
  return true;
}

/// Step 16: the first informational option present ends the run.
std::optional<int> runInformationalOption(ParsedArgumentsData &Data,
                                          raw_ostream &Out, raw_ostream &Err) {
  // When several of these options are given, the order of the tests below decides and the rest are
  // ignored. Only the check listing and the help go through the coloured stream; scripts and
  // version texts go to Out unchanged.
  raw_colored_ostream Colored(Out, Data.Colors);
  if (Arg *A = Data.getLastArg(OptionID::Completions)) {
    // The shell name is optional, so the value is read only when there is one; otherwise an empty
    // name is passed.
    if (printCompletionScript(A->getNumValues() ? A->getValue() : "", Out))
      return 0;
    printErrorPrefix(Err, Data.ProgramName) << UnsupportedShellMessage << '\n';
    return 1;
  }
  if (Data.getLastArg(OptionID::Dumpversion)) {
    printDumpVersion(Out);
    return 0;
  }
  if (Data.getLastArg(OptionID::Version)) {
    printVersion(Out);
    return 0;
  }
  if (Arg *A = Data.getLastArg(OptionID::AutocompleteEq)) {
    static constexpr OptionID Informational[] = {
        OptionID::Help,        OptionID::HelpHidden, OptionID::Completions,
        OptionID::Dumpversion, OptionID::Version,
        OptionID::ListAvailableCheckers};
    return runAutocomplete(A->getValue(), Informational, Out);
  }
  if (Data.getLastArg(OptionID::ListAvailableCheckers)) {
    // Empty when no selection was made, which listAvailableChecks takes as "list everything".
    // Data.Checks must therefore be settled by parseCheckSelection before this step.
    ArrayRef<CheckTag> Categories;
    if (Data.Checks)
      Categories = Data.Checks->categoryTags;
    return listAvailableChecks(Data.Flags, Data.Colors, Categories, Colored);
  }
  if (Data.getLastArg(OptionID::ListOptimizingCompilers)) {
    printOptimizingCompilers(Out);
    return 0;
  }
  bool Help = Data.getLastArg(OptionID::Help) != nullptr;
  bool HelpHidden = Data.getLastArg(OptionID::HelpHidden) != nullptr;
  // Either option prints the help; when both are given, the hidden options are included.
  if (Help || HelpHidden) {
    printHelp(Data.ProgramName, Data.Command, HelpHidden, Colored);
    return 0;
  }
  // No value means that the run continues, unlike a status of 0, which ends it successfully.
  return std::nullopt;
}

/// Step 17: "Date: <start date> Talvo version: <version>".
void printRunHeader(ParsedArgumentsData &Data, raw_ostream &Out) {
  // Dev and Format runs, and formats that are not human-readable, get no header line in their
  // output.
  if (Data.Command == Subcommand::Dev || Data.Command == Subcommand::Format)
    return;
  if (!isHumanReadableFormat(Data.getOutputFormat()))
    return;
  Out << "Date: ";
  // Fixed text in place of date and version keeps the output the same from day to day and from
  // release to release.
  if (Data.Flags & Testable) {
    Out << "YYYY-MM-DD Talvo version: YYYY.X.Z\n";
  } else {
    // The date is that of the process start, in local time, so a run that passes midnight is still
    // dated by its beginning.
    std::time_t Start = static_cast<std::time_t>(getProcessStartTime());
    std::tm Local;
    localtime_r(&Start, &Local);
    // The date takes 10 characters and a terminating null, 11 of the 16 bytes, for four-digit
    // years.
    char Date[16];
    std::strftime(Date, sizeof(Date), "%Y-%m-%d", &Local);
    Out << Date << " Talvo version: " << TALVO_VERSION_TEXT << '\n';
  }
  // Sends the header out before later steps write to other streams such as Err.
  Out.flush();
}

/// Step 19: diagnose --dump-db and --prune-db end the run.
std::optional<int> runDatabaseMaintenance(ParsedArgumentsData &Data,
                                          raw_ostream &Err) {
  // No value means that there is nothing to maintain and the normal run goes on.
  if (Data.Command != Subcommand::Diagnose)
    return std::nullopt;
  if (Data.Diagnose == DiagnoseKind::DumpDb)
    return dumpDatabase(Data, Err);
  if (Data.Diagnose == DiagnoseKind::PruneDb)
    return pruneDatabase(Data.PruneCount, Data, Err);
  return std::nullopt;
}

} // namespace

void applyRequestedColorMode(int Argc, const char *const *Argv,
                             raw_ostream &Err) {
  ArrayRef<const char *> Words;
  // With no words after the program name the list stays empty and Argv is not read; NO_COLOR or
  // auto then decides.
  if (Argc > 1)
    Words = ArrayRef(Argv + 1, Argc - 1);
  applyColorMode(Err, findRequestedColorMode(Words));
}

// Yields the filled data, or a status when the run is over. The status can be 0, as after --help,
// so callers must test which alternative is held and not whether the number is zero.
std::variant<std::unique_ptr<ParsedArgumentsData>, int>
readCommandLine(int Argc, const char *const *Argv, raw_ostream &Out,
                raw_ostream &Err) {
  StringRef ProgramName = Argc > 0 && Argv[0] ? Argv[0] : "talvo";
  // Comes first so that even an error about the configuration file is shown in the requested
  // colour mode.
  applyRequestedColorMode(Argc, Argv, Err);

  // Read here so that a bad file stops the run early. Its words are inserted only further down,
  // once it is known whether a subcommand leads the line.
  std::variant<std::string, int> ConfigWords =
      readConfigFileWords(ProgramName, Err);
  if (int *Status = std::get_if<int>(&ConfigWords))
    return *Status;

  ArgumentVector Arguments;
  if (Error E = buildArgumentVector(Arguments, Argc, Argv)) {
    printErrorPrefix(Err, ProgramName) << toString(std::move(E)) << '\n';
    return 1;
  }

  // Stays empty when the first word is missing or is no subcommand. That word then remains an
  // ordinary argument, and the options of Screening apply.
  std::optional<Subcommand> Command;
  if (!Arguments.ToolWords.empty() && Arguments.ToolWords.front())
    Command = parseSubcommand(Arguments.ToolWords.front());
  // The hidden developer options (--testable, --debug, --help-hidden, ...)
  // are accepted by every subcommand, though no help lists them.
  unsigned Mask =
      getVisibilityMask(Command.value_or(Subcommand::Screening)) | VisDeveloper;

  insertConfigFileArguments(Arguments, std::get<std::string>(ConfigWords),
                            Command.has_value());
  // Has to follow the insertion, so that a "--colors always" from the configuration file is joined
  // too, and precede the parse and the view taken below, because it removes elements from the
  // list.
  joinColorsValues(Arguments.ToolWords);

  ArrayRef<const char *> Words(Arguments.ToolWords);
  // The subcommand is not an option and would otherwise be parsed as an input.
  if (Command)
    Words = Words.drop_front();
  unsigned MissingIndex = 0, MissingCount = 0;
  InputArgList Args = getOptionTable().ParseArgs(Words, MissingIndex,
                                                 MissingCount, Visibility(Mask));
  if (!reportUnparsedArguments(Args, MissingIndex, MissingCount, Mask,
                               ProgramName, Err))
    return 1;

  // The parsed list points at the strings of the words, so both move into Data together. The local
  // Arguments and Args must not be used after this.
  auto Data = std::make_unique<ParsedArgumentsData>(
      Command, ProgramName, std::move(Arguments), std::move(Args));
  deriveFlags(*Data);
  if (!deriveProgress(*Data, Err) || !deriveColorMode(*Data, Err))
    return 1;
  // The configuration file and TALVO_FLAGS may have changed the mode; the
  // pager's colours are those of standard output only.
  bool ColorsGiven = Data->getLastArg(OptionID::ColorsEq) != nullptr;
  // A mode of Always that came only from the pager is turned into Auto for the error stream, while
  // --colors= and NO_COLOR apply to both streams.
  applyColorMode(Err, ColorsGiven || Data->Colors == ColorMode::Never
                          ? Data->Colors
                          : ColorMode::Auto);
  // Must run before the informational options, because the check listing filters by the categories
  // chosen here.
  if (!Data->parseCheckSelection(Err))
    return 1;
  Data->InnerLoops = !Data->getLastArg(OptionID::SingleLoop);
  Data->applyDebugSwitches();
  if (!warnDeprecatedVariants(*Data, Err))
    return 1;
  // Placed before any check of subcommand rules or inputs, so that help and version work on a line
  // that could not start an analysis.
  if (std::optional<int> Status = runInformationalOption(*Data, Out, Err))
    return *Status;
  return Data;
}

// Completes what readCommandLine began, and returns a ParsedArguments only when the run is to go
// on.
std::variant<ParsedArguments, int> parseCommandLine(int Argc,
                                                    const char *const *Argv,
                                                    raw_ostream &Out,
                                                    raw_ostream &Err) {
  std::variant<std::unique_ptr<ParsedArgumentsData>, int> Read =
      readCommandLine(Argc, Argv, Out, Err);
  if (int *Status = std::get_if<int>(&Read))
    return *Status;
  // Takes ownership out of the variant; the pointer left in Read is null from here on.
  std::unique_ptr<ParsedArgumentsData> Data =
      std::move(std::get<std::unique_ptr<ParsedArgumentsData>>(Read));

  // With `rewrite -o -` standard output carries the code alone.
  raw_ostream &RunOut = Data->writesCodeToStandardOutput() ? Err : Out;
  printRunHeader(*Data, RunOut);
  bool HumanReadable = isHumanReadableFormat(Data->getOutputFormat());
  // In formats that are not human-readable, the notes of the validation are discarded so that they
  // do not mix with the report. Errors still reach Err.
  if (!Data->validateForSubcommand(HumanReadable ? RunOut : nulls(), Err))
    return 1;
  // Comes before inputs are required, since dumping or pruning the database ends the run without
  // looking at any.
  if (std::optional<int> Status = runDatabaseMaintenance(*Data, Err))
    return *Status;
  // Format is exempt: it goes on without this check.
  if (Data->Command != Subcommand::Format)
    if (std::optional<int> Status = Data->requireInputs(RunOut, Err))
      return *Status;

  // Ownership passes to Result and Data is null afterwards, so the later steps must go through
  // Result.
  ParsedArguments Result(std::move(Data));
  // Reached only by runs that continue; those that ended above with a status leave no command line
  // for the crash record.
  recordCommandLineForCrash(Result);
  return Result;
}

} // namespace talvo
