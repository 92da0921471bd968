// The gate between a parsed command line and a run: every argument is
// checked against the subcommand and the other arguments, and the textual
// values become typed fields of the record.
#include "cli/CompilationDatabaseLoading.h"
#include "cli/OptionRelations.h"
#include "cli/OptionValues.h"
#include "cli/ParsedArguments.h"
#include "cli/ReportSettings.h"
#include "cli/RewriteValidation.h"

#include "support/FilePosition.h"
#include "support/NamedTimer.h"
#include "support/TalvoFilter.h"

#include "llvm/ADT/StringSwitch.h"
#include "llvm/Support/FileSystem.h"

using namespace llvm;

namespace talvo {
namespace {

/// The diagnose options, each with the report it selects.
constexpr std::pair<OptionID, DiagnoseKind> DiagnoseOptions[] = {
    {OptionID::CompilerEfficiency, DiagnoseKind::CompilerEfficiency},
    {OptionID::Datascoping, DiagnoseKind::Datascoping},
    {OptionID::DumpDb, DiagnoseKind::DumpDb},
    {OptionID::PruneDb, DiagnoseKind::PruneDb},
    {OptionID::Flops, DiagnoseKind::Flops},
    {OptionID::Summary, DiagnoseKind::Summary},
    {OptionID::MemoryAccesses, DiagnoseKind::MemoryAccesses},
    {OptionID::MemoryFootprint, DiagnoseKind::MemoryFootprint},
    {OptionID::Support, DiagnoseKind::Support}};

// Fills the record in steps that return false once an error has been printed, which ends run().
// Fields written by earlier steps keep their values then, so the record is complete only after
// run() returns true. The object holds nothing but references, so the record and both streams must
// outlive it.
class Validator {
public:
  Validator(ParsedArgumentsData &Data, raw_ostream &InfoStream,
            raw_ostream &ErrorStream)
      : Data(Data), InfoStream(InfoStream), ErrorStream(ErrorStream) {}

  bool run();

private:
  ParsedArgumentsData &Data;
  raw_ostream &InfoStream;
  raw_ostream &ErrorStream;

  raw_ostream &error() {
    return printErrorPrefix(ErrorStream, Data.ProgramName);
  }

  bool checkRelations();
  bool readPrecision();
  bool readLevel();
  bool readMemorySampleReport();
  /// Runs the diagnose steps; Done is set when validation ends with them.
  bool validateDiagnose(bool &Done);
  bool readInputSelection();
  bool checkLoopFilters();
  bool readFailureReporting();
};

bool Validator::checkRelations() {
  // The whole set of given options is built before the first check, so a check can also take
  // account of options that come later on the command line. The first broken relation ends the
  // loop.
  OptionSet Given(Data.ArgList);
  for (const opt::Arg *Argument : Data.ArgList)
    if (Argument && !checkArgumentRelations(*Argument, Data.getSubcommand(),
                                            Given, ErrorStream,
                                            Data.ProgramName))
      return false;
  return true;
}

bool Validator::readPrecision() {
  std::optional<StringRef> Text = Data.getLastArgValue(OptionID::FpPrecision, true);
  if (!Text)
    return true;
  // Matching ignores case, so "FAST" selects Fast, while the error message quotes the text as
  // typed. Lower is a named variable because StringSwitch keeps only a reference to the text.
  std::string Lower = Text->lower();
  std::optional<FloatingPointPrecision> Precision =
      StringSwitch<std::optional<FloatingPointPrecision>>(Lower)
          .Case("strict", FloatingPointPrecision::Strict)
          .Case("precise", FloatingPointPrecision::Precise)
          .Case("fast", FloatingPointPrecision::Fast)
          .Case("relaxed", FloatingPointPrecision::Relaxed)
          .Default(std::nullopt);
  if (!Precision) {
    error() << "Invalid floating point precision filter value \"" << *Text
            << "\". Valid options are: "
            << getOptionMetaVar(OptionID::FpPrecision) << '\n';
    return false;
  }
  Data.Precision = *Precision;
  return true;
}

// Without the option MaximumLevel keeps the value it had, just as Precision does in readPrecision.
bool Validator::readLevel() {
  std::optional<StringRef> Text = Data.getLastArgValue(OptionID::Level, true);
  if (!Text)
    return true;
  std::optional<int32_t> Level = parseCheckLevelValue(*Text);
  if (!Level) {
    error() << "Invalid check level filter value \"" << *Text
            << "\". Valid options are: " << getOptionMetaVar(OptionID::Level)
            << '\n';
    return false;
  }
  Data.MaximumLevel = *Level;
  return true;
}

bool Validator::readMemorySampleReport() {
  std::optional<StringRef> Path =
      Data.getLastArgValue(OptionID::MemorySampleReport, true);
  if (!Path)
    return true;
  if (Path->empty()) {
    error() << "Can't use an empty filename to generate memory sample report\n";
    return false;
  }
  // Timing that is still off is switched on after a warning and validation goes on, so samples
  // begin at this point.
  if (!isTimingEnabled()) {
    Data.printWarningPrefix(ErrorStream)
        << "Timings were not enabled using the ZQ_ENABLE_TIMING environment "
           "variable. They will be enabled now. You will be missing the "
           "samples at the start of the program leading to argument parsing\n";
    setTimingEnabled(true);
  }
  return true;
}

bool Validator::validateDiagnose(bool &Done) {
  std::optional<DiagnoseKind> Kind;
  unsigned Count = 0;
  // Each table row is looked up once, so the same option given twice counts as one; two different
  // ones give Count 2 and are refused below.
  for (auto [Id, Each] : DiagnoseOptions) {
    if (!Data.getLastArg(Id))
      continue;
    ++Count;
    Kind = Each;
  }
  if (Count > 1) {
    error() << "You may only set one diagnose option at a time\n";
    return false;
  }
  if (Count == 0) {
    error() << "No diagnose option has been specified\n";
    return false;
  }
  // Count is exactly 1 here, so Kind holds a value.
  Data.Diagnose = *Kind;
  switch (*Kind) {
  // Pruning and dumping set Done, which makes run() return true before inputs are read or a
  // compilation database is opened.
  case DiagnoseKind::PruneDb: {
    std::optional<uint32_t> Keep = parseDecimalUInt32(
        Data.getLastArgValue(OptionID::PruneDb, true).value_or(""));
    if (!Keep) {
      error() << "Invalid prune-db argument\n";
      return false;
    }
    Data.PruneCount = *Keep;
    Done = true;
    return true;
  }
  case DiagnoseKind::DumpDb:
    Done = true;
    return true;
  case DiagnoseKind::Datascoping:
    if (std::optional<StringRef> Paradigm =
            Data.getLastArgValue(OptionID::Openmp, true)) {
      // The comparison is exact, so "Multi" is refused, unlike the precision values, which ignore
      // case. Without the option OpenMP keeps its earlier value.
      if (*Paradigm == "multi") {
        Data.OpenMP = OpenMPParadigm::Multi;
      } else if (*Paradigm == "offload") {
        Data.OpenMP = OpenMPParadigm::Offload;
      } else {
        error() << "'" << getOptionSpelling(OptionID::Openmp)
                << "' option not recognized: '" << *Paradigm << "'\n";
        return false;
      }
    }
    return true;
  case DiagnoseKind::MemoryFootprint:
    Data.FootprintVerbose = static_cast<bool>(Data.getLastArg(OptionID::Verbose));
    return true;
  case DiagnoseKind::CompilerEfficiency:
    Data.ShowMessages =
        static_cast<bool>(Data.getLastArg(OptionID::ShowMessages));
    return true;
  // The flops, summary, memory-access and support reports read no further values here.
  default:
    return true;
  }
}

// Bad values set Failed and the loops go on, so one run reports all invalid languages and filters
// together. Inputs is created even when no filter is given; checkLoopFilters dereferences it
// without a test and must therefore run afterwards.
bool Validator::readInputSelection() {
  Data.Inputs.emplace();
  InputSelection &Selection = *Data.Inputs;
  bool Failed = false;
  for (const std::string &Value : Data.getAllArgValues(OptionID::Lang)) {
    if (std::optional<SourceLanguage> Language = parseLanguageValue(Value)) {
      Selection.languages.push_back(*Language);
      continue;
    }
    error() << "unrecognized language '" << Value << "'\n";
    Failed = true;
  }
  for (const std::string &Value : Data.getAllArgValues(OptionID::Exclude)) {
    if (std::optional<TalvoFilter> Filter = parseFilter(Value)) {
      Selection.excludeFilters.push_back(std::move(*Filter));
      continue;
    }
    error() << "invalid exclude filter '" << Value
            << "': it must follow the syntax " << FilterSyntax << '\n';
    Failed = true;
  }
  for (const std::string &Value : Data.getAllArgValues(OptionID::Input)) {
    // An input filter must also name an existing path; exclude filters are checked for syntax
    // only.
    std::optional<TalvoFilter> Filter = parseFilter(Value);
    if (!Filter) {
      error() << "invalid filter '" << Value << "': it must follow the syntax "
              << FilterSyntax << '\n';
      Failed = true;
    } else if (!sys::fs::exists(Filter->file)) {
      error() << "invalid filter '" << Value
              << "': it points to a file that does not exist\n";
      Failed = true;
    } else {
      Selection.inputFilters.push_back(std::move(*Filter));
    }
  }
  return !Failed;
}

// Only Report and Screening are restricted. One line item in one input filter is enough to refuse
// the run, unless god mode is on; exclude filters are not looked at.
bool Validator::checkLoopFilters() {
  Subcommand Command = Data.getSubcommand();
  if (Command != Subcommand::Report && Command != Subcommand::Screening)
    return true;
  bool FiltersLoops = any_of(Data.Inputs->inputFilters,
                             [](const TalvoFilter &Filter) {
                               return any_of(Filter.items, isLineFilterItem);
                             });
  if (!FiltersLoops || Data.hasGodMode())
    return true;
  error() << "'" << getSubcommandName(Command)
          << "' does not allow filtering by loop\n";
  return false;
}

// StopOnError turns ShowFailures on by itself, and the value "none" merely returns early without
// clearing it. StopOnError together with "none" therefore still has the flag set, whereas "none"
// alone leaves the flag as it was.
bool Validator::readFailureReporting() {
  if (Data.getLastArg(OptionID::StopOnError))
    Data.Flags |= ArgumentFlag::ShowFailures;
  std::optional<StringRef> Value =
      Data.getLastArgValue(OptionID::ShowFailuresEq, true);
  if (!Value || *Value == "none")
    return true;
  if (*Value == "all") {
    Data.Flags |= ArgumentFlag::ShowFailures;
    return true;
  }
  error() << "'" << getOptionSpelling(OptionID::ShowFailuresEq)
          << "' option not recognized: '" << *Value << "'\n";
  return false;
}

bool Validator::run() {
  // Relations come first, so the values are read only once the combination of options has been
  // accepted.
  if (!checkRelations() || !readPrecision() || !readLevel())
    return false;
  // The values stay in the argument list, which the record keeps.
  for (opt::Arg *Temporary : Data.getAllArgs(OptionID::Temporary)) {
    // Claiming marks the option as used; LLVM's option library keeps this mark to tell which
    // arguments nothing has read.
    Temporary->claim();
    for (const char *Value : Temporary->getValues())
      Data.Temporaries.push_back(Value);
  }
  if (!validateOutputFormat(ErrorStream, Data) || !readMemorySampleReport())
    return false;
  if (std::optional<StringRef> Path = Data.getLastArgValue(OptionID::Db, true))
    Data.DatabasePath = Path->str();

  // Format and the finished diagnose reports return from inside the switch and so skip inputs,
  // database and failure reporting. Checks, Report, Roi, Screening and TechnicalDebt share the
  // default branch, as would a newly added subcommand without a case of its own.
  switch (Data.getSubcommand()) {
  case Subcommand::Dev:
    Data.ForceNormalize = Data.getLastArg(OptionID::ForceNormalize);
    break;
  case Subcommand::Diagnose: {
    bool Done = false;
    if (!validateDiagnose(Done))
      return false;
    if (Done)
      return true;
    break;
  }
  case Subcommand::Format:
    return true;
  case Subcommand::Rewrite:
    if (!validateRewriteRequest(ErrorStream, Data))
      return false;
    break;
  default:
    if (!validateReportSettings(ErrorStream, Data))
      return false;
    break;
  }

  if (!readInputSelection() || !checkLoopFilters())
    return false;
  // Rewrite targets are checked once the input filters are parsed and before the database is
  // opened, so a bad target fails without that work.
  if (Data.getSubcommand() == Subcommand::Rewrite &&
      !validateRewriteTargets(ErrorStream, Data))
    return false;
  // Comparing with the whole mask requires all its bits; with only some of them set the last
  // argument is false.
  if (!openCompilationDatabase(InfoStream, ErrorStream, Data,
                               (Data.Flags & ProgressMask) == ProgressMask))
    return false;
  return readFailureReporting();
}

} // namespace

// The validator lives only for this call; its results stay in this record.
bool ParsedArgumentsData::validateForSubcommand(raw_ostream &InfoStream,
                                                raw_ostream &ErrorStream) {
  return Validator(*this, InfoStream, ErrorStream).run();
}

} // namespace talvo
