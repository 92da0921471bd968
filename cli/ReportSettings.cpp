// The output format of a run and the settings of the report writers.
#include "cli/ReportSettings.h"

#include "cli/OptionValues.h"
#include "cli/ParsedArguments.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"

using namespace llvm;

namespace talvo {
namespace {

// The order fixes how a conflict is reported: Html followed by Csv on the command line is still
// named as Csv and then Html.
constexpr OptionID FormatOptions[] = {OptionID::Json, OptionID::Csv,
                                      OptionID::Sarif, OptionID::Html};

raw_ostream &error(raw_ostream &ErrorStream, const ParsedArgumentsData &Data) {
  return printErrorPrefix(ErrorStream, Data.ProgramName);
}

// Reads the cost, hours and effort figures over the record's defaults and stops at the first bad
// one; figures read before it stay stored, so the record is not to be used after false.
bool readRoiFigures(raw_ostream &ErrorStream, ParsedArgumentsData &Data) {
  struct IntegerFigure {
    OptionID Id;
    int32_t *Field;
    StringLiteral What;
  };
  // Each row points at the field it fills, so one loop can parse, report and store both integers.
  const IntegerFigure Integers[] = {
      {OptionID::DevCostPerYear, &Data.DeveloperCostPerYear, "developer cost"},
      {OptionID::DevHoursPerYear, &Data.DeveloperHoursPerYear, "developer hours"}};
  for (const IntegerFigure &Figure : Integers) {
    std::optional<StringRef> Text = Data.getLastArgValue(Figure.Id, true);
    if (!Text)
      continue;
    std::optional<int32_t> Value = parsePositiveInt32(*Text);
    if (!Value) {
      error(ErrorStream, Data)
          << "Invalid " << Figure.What << " value \"" << *Text
          << "\". Valid options are positive integer numbers\n";
      return false;
    }
    *Figure.Field = *Value;
    // Cleared as soon as a figure is given, even if it equals the default: an explicit cost of
    // 100000 still counts as a user setting.
    Data.RoiDefaultParameters = false;
  }
  if (std::optional<StringRef> Text =
          Data.getLastArgValue(OptionID::CheckerEffort, true)) {
    std::optional<float> Value = parsePositiveDecimal(*Text);
    if (!Value) {
      error(ErrorStream, Data)
          << "Invalid checker effort value \"" << *Text
          << "\". Valid options are positive decimal numbers\n";
      return false;
    }
    Data.CheckerEffort = *Value;
    Data.RoiDefaultParameters = false;
  }
  bool Verbose = Data.getLastArg(OptionID::Verbose);
  // Brief removes the breakdown but leaves the checkers on. It is looked up, and so claimed, only
  // when Verbose is present.
  Data.RoiBreakdown = Verbose && !Data.getLastArg(OptionID::Brief);
  Data.RoiCheckers = Verbose;
  return true;
}

// Records the choice twice, as a field that is now set even when false, and as a flag bit that is
// added but not cleared here.
void setChecksVerbosity(ParsedArgumentsData &Data) {
  bool Verbose = Data.getLastArg(OptionID::Verbose);
  Data.ChecksVerbose = Verbose;
  if (Verbose)
    Data.Flags |= ArgumentFlag::Verbose;
}

void setProjectStatsVerbosity(ParsedArgumentsData &Data) {
  Data.ProjectStatsVerbose = static_cast<bool>(Data.getLastArg(OptionID::Verbose));
}

void setScreeningSettings(ParsedArgumentsData &Data) {
  Data.ScreeningVerbose = Data.getLastArg(OptionID::Verbose);
  // Only the presence of the option is recorded; the filter values are not read here.
  Data.ScreeningCheckFilter = Data.getLastArg(OptionID::CheckId);
  setProjectStatsVerbosity(Data);
}

bool readHttpServer(raw_ostream &ErrorStream, ParsedArgumentsData &Data) {
  // This is the value that "auto" or a missing server option keeps: on unless Html was given. The
  // lookup does not claim Html, because validateReportSettings has already done so through its
  // directory lookup.
  Data.HttpServer = !Data.findLastArg(OptionID::Html, false);
  const opt::Arg *Server = Data.getLastArg(OptionID::HttpServerEq);
  if (!Server)
    return true;
  StringRef Value = Server->getValue();
  if (Value == "enabled") {
    // An explicit choice overrides the default, so the server can be enabled together with Html.
    Data.HttpServer = true;
  } else if (Value == "disabled") {
    Data.HttpServer = false;
  } else if (Value != "auto") {
    error(ErrorStream, Data)
        << formatv("'{0}' option not recognized: '{1}'", Server->getSpelling(),
                   Value)
        << '\n';
    return false;
  }
  return true;
}

} // namespace

// Checks the format in stages: first that at most one was given, then that the subcommand supports
// it, and last that it does not compete with code written to standard output. Each failure prints
// one error and returns false.
bool validateOutputFormat(raw_ostream &ErrorStream, ParsedArgumentsData &Data) {
  std::optional<OptionID> First;
  bool AnyFormat = false;
  for (OptionID Id : FormatOptions) {
    if (!Data.getLastArg(Id))
      continue;
    AnyFormat = true;
    if (First) {
      error(ErrorStream, Data)
          << "You cannot specify two output formats simultaneously ("
          << getOptionSpelling(*First) << " and " << getOptionSpelling(Id)
          << ")\n";
      return false;
    }
    First = Id;
  }
  Subcommand Command = Data.getSubcommand();
  StringRef Word = getSubcommandName(Command);
  // From here on First is the single format given, or empty, in which case none of the comparisons
  // with a format match.
  if (First == OptionID::Sarif && Command != Subcommand::Checks) {
    error(ErrorStream, Data) << "SARIF output is only supported for '"
                             << getSubcommandName(Subcommand::Checks) << "'\n";
    return false;
  }
  if (First == OptionID::Html && Command != Subcommand::Screening &&
      Command != Subcommand::Checks && Command != Subcommand::Report) {
    error(ErrorStream, Data)
        << formatv("'{0}' does not support HTML output format", Word) << '\n';
    return false;
  }
  if (First == OptionID::Csv) {
    bool Refused = false;
    switch (Command) {
    case Subcommand::Report:
    case Subcommand::Roi:
    case Subcommand::Screening:
    case Subcommand::TechnicalDebt:
      Refused = true;
      break;
    // Diagnose refuses csv only for these two options; they are looked up without claiming, as
    // this is just a compatibility test.
    case Subcommand::Diagnose:
      Refused = Data.findLastArg(OptionID::CompilerEfficiency, false) ||
                Data.findLastArg(OptionID::Support, false);
      break;
    // Checks also passes here with csv, but validateReportSettings then refuses it with a message
    // of its own.
    default:
      break;
    }
    if (Refused) {
      error(ErrorStream, Data)
          << formatv("'{0}' cannot be printed in csv format because of multi "
                     "table printing",
                     Word)
          << '\n';
      return false;
    }
  }
  // AnyFormat is tested before the output file is looked up, so this check claims that option only
  // when a format was given.
  if (Command == Subcommand::Rewrite && AnyFormat &&
      Data.getLastArgValue(OptionID::OutFile, true) == StringRef("-")) {
    error(ErrorStream, Data) << "You cannot specify an output format and "
                                "rewrite a file to standard out\n";
    return false;
  }
  return true;
}

bool validateReportSettings(raw_ostream &ErrorStream,
                            ParsedArgumentsData &Data) {
  std::optional<StringRef> Directory = Data.getLastArgValue(OptionID::Html, true);
  // The directory given with Html wins. OutDir is consulted only when Html is absent or has no
  // value, so an OutDir passed beside an Html directory is not claimed here.
  if (!Directory)
    Directory = Data.getLastArgValue(OptionID::OutDir, true);
  if (Directory) {
    // Any existing path is refused, a plain file included, so an earlier report is not written
    // over. The directory is not created at this point.
    if (sys::fs::exists(*Directory)) {
      error(ErrorStream, Data)
          << "Report directory already exists: " << *Directory << '\n';
      return false;
    }
    // This is a view of the argument's text, not a copy, so it must not be used after the record
    // is gone.
    Data.HtmlDirectory = *Directory;
  }
  if (Data.getLastArg(OptionID::SastEq))
    Data.Flags |= ArgumentFlag::Sast;

  // Fills only the settings that the chosen subcommand uses; fields of the others keep their
  // defaults, and optional ones stay unset.
  switch (Data.getSubcommand()) {
  case Subcommand::Checks:
    if (Data.getOutputFormat() == OutputFormat::Csv) {
      error(ErrorStream, Data)
          << "Option '" << getSubcommandName(Subcommand::Checks)
          << "' is only valid with '" << getOptionSpelling(OptionID::Json)
          << "' or non-formatted output\n";
      return false;
    }
    setChecksVerbosity(Data);
    return true;
  case Subcommand::Report:
    // The server option is read first because it is the only step here that can fail. Report then
    // takes both the checks and the screening settings.
    if (!readHttpServer(ErrorStream, Data))
      return false;
    setChecksVerbosity(Data);
    setScreeningSettings(Data);
    return true;
  case Subcommand::Screening:
    setScreeningSettings(Data);
    return true;
  case Subcommand::TechnicalDebt:
    setProjectStatsVerbosity(Data);
    return true;
  case Subcommand::Roi:
    return readRoiFigures(ErrorStream, Data);
  default:
    return true;
  }
}

} // namespace talvo
