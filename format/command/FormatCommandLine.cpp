// Parsing of the `format` command line with the shared option table.
#include "format/run/FormatCommandOptions.h"

#include "format/run/FormatMessageStreams.h"
#include "format/style/StyleConfig.h"
#include "format/style/StyleConfigText.h"
#include "format/style/StyleLookup.h"
#include "cli/Help.h"
#include "cli/OptionTable.h"
#include "support/Environment.h"

#include "BuildSettings.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/Option/ArgList.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"

#include <limits>

using namespace llvm;
using llvm::opt::Arg;
using llvm::opt::InputArgList;

namespace talvo::format {
namespace {

// Used for parsing and for the spelling suggestions alike, so that a suggestion never names an
// option this command would refuse.
constexpr unsigned FormatterMask = VisFormatter;

opt::OptSpecifier spec(OptionID ID) { return toSpecifier(ID); }

/// No file or folder to format: a usage error, with the usage lines.
int reportMissingInputs(FormatMessageStreams &Streams) {
  LockedMessageStream Locked(Streams);
  Locked.error() << "no input file or directory given. To format the "
                    "standard input, use '-' as an argument\n";
  printUsage(Streams.programName, Subcommand::Format, Locked.err());
  Locked.err() << "Run '" << Streams.programName
               << " format --help' for the options\n";
  return 1;
}

// Answers the options that print something and end the run. The result is the exit status, or
// nullopt when parsing should go on. The order of the tests sets precedence: help wins over
// version, and version over a preset dump.
std::optional<int> handleFormatInfoOptions(const InputArgList &Args,
                                           size_t WordCount,
                                           FormatMessageStreams &Streams) {
  if (Args.hasArg(spec(OptionID::Help))) {
    LockedMessageStream Locked(Streams);
    printHelp(Streams.programName, Subcommand::Format, /*ShowHidden=*/false,
              Locked.out());
    return 0;
  }
  // This counts words, not inputs: a line with options but no file passes here and is refused at
  // the end of parseFormatArguments.
  if (WordCount == 0)
    return reportMissingInputs(Streams);
  if (Args.hasArg(spec(OptionID::Version))) {
    LockedMessageStream Locked(Streams);
    Locked.out() << Streams.programName << ' ' << TALVO_VERSION_TEXT << '\n';
    return 0;
  }
  if (const Arg *A = Args.getLastArg(spec(OptionID::DumpPresetConfig))) {
    StringRef Value = A->getValue();
    LockedMessageStream Locked(Streams);
    if (Value != "default" && Value != "talvo" && Value != "preserve") {
      Locked.error() << formatv(
          "Invalid value '{0}' for flag '{1}'. Valid values are: '{2}'\n",
          Value, getOptionSpelling(OptionID::DumpPresetConfig),
          getOptionMetaVar(OptionID::DumpPresetConfig));
      return 1;
    }
    // "default" and "talvo" share a branch and print two styles, the general one and the
    // fixed-form one; "preserve" prints one.
    SmallVector<StyleConfig, 2> Styles;
    if (Value == "preserve") {
      Styles.emplace_back(StylePreset::Preserve, StyleLanguage::None);
    } else {
      Styles.emplace_back(StylePreset::Talvo, StyleLanguage::None);
      Styles.emplace_back(StylePreset::Talvo, StyleLanguage::FortranFixedForm);
    }
    printPresetConfiguration(Locked.out(), Styles,
                             Args.hasArg(spec(OptionID::WithDocs)));
    return 0;
  }
  return std::nullopt;
}

/// Decimal digits only, fitting 64 bits.
std::optional<uint64_t> parseUnsignedOption(const Arg *A,
                                            FormatMessageStreams &Streams,
                                            bool &Invalid) {
  // Three outcomes share two results. An absent or empty option gives nullopt with Invalid false,
  // a malformed one gives nullopt with Invalid true after the error is printed, and anything else
  // gives the number.
  Invalid = false;
  if (!A || StringRef(A->getValue()).empty())
    return std::nullopt;
  StringRef Value = A->getValue();
  uint64_t Result = 0;
  // The digit test refuses signs, and getAsInteger returns true on failure, here overflow:
  // 18446744073709551615 is accepted, 18446744073709551616 is not.
  if (llvm::all_of(Value, isDigit) && !Value.getAsInteger(10, Result))
    return Result;
  LockedMessageStream Locked(Streams);
  // An option typed through an alias is reported under its main name.
  Locked.error() << "Option '"
                 << A->getOption().getUnaliasedOption().getPrefixedName()
                 << "' takes a nonnegative integer value\n";
  Invalid = true;
  return std::nullopt;
}

// Returns true on failure, so that the caller can chain calls with ||. Values keep their
// command-line order, which the pairing of offsets with lengths relies on.
bool parseUnsignedOptionValues(SmallVectorImpl<uint64_t> &Values, OptionID ID,
                               const InputArgList &Args,
                               FormatMessageStreams &Streams) {
  for (const Arg *A : Args.filtered(spec(ID))) {
    bool Invalid = false;
    std::optional<uint64_t> Value = parseUnsignedOption(A, Streams, Invalid);
    if (!Value)
      return true;
    Values.push_back(*Value);
  }
  return false;
}

// Gives nullopt for empty text, for anything but digits and for numbers beyond 32 bits, such as
// 4294967296. It prints nothing; the caller reports the whole pair.
std::optional<uint32_t> parseLineNumber(StringRef Text) {
  uint32_t Value = 0;
  if (Text.empty() || !llvm::all_of(Text, isDigit) ||
      Text.getAsInteger(10, Value))
    return std::nullopt;
  return Value;
}

} // namespace

// Returns an exit status when the run ends here, after an answer or an error, and the options
// otherwise. Messages are already printed when a status comes back, so the caller only has to
// return it.
std::variant<int, FormatCommandOptions>
parseFormatArguments(ArrayRef<const char *> Words,
                     FormatMessageStreams &Streams) {
  unsigned MissingIndex = 0, MissingCount = 0;
  InputArgList Args = getOptionTable().ParseArgs(
      Words, MissingIndex, MissingCount, opt::Visibility(FormatterMask));
  if (MissingCount) {
    LockedMessageStream(Streams).error()
        << "Argument to option '" << Args.getArgString(MissingIndex)
        << "' is missing\n";
    return 1;
  }
  // Runs before the unknown-option check, so a request for help is answered even beside a mistyped
  // option.
  if (std::optional<int> Status =
          handleFormatInfoOptions(Args, Words.size(), Streams))
    return *Status;

  // Every unknown option is reported before the run is refused, so several typos show up at once.
  bool Unknown = false;
  for (const Arg *A : Args.filtered(spec(OptionID::Unknown))) {
    Unknown = true;
    std::string Word = A->getAsString(Args);
    LockedMessageStream Locked(Streams);
    raw_ostream &OS = Locked.error();
    OS << "Unknown option '" << Word << "'";
    std::string Nearest;
    // findNearest returns an edit distance. Only a name one edit away is suggested, as '--help'
    // for '--hlp', and the minimum length keeps very short names out.
    if (getOptionTable().findNearest(Word, Nearest,
                                     opt::Visibility(FormatterMask), 0,
                                     /*MinimumLength=*/4) <= 1)
      OS << ". Did you mean '" << Nearest << "'?";
    OS << '\n';
  }
  if (Unknown)
    return 1;

  if (Args.hasArg(spec(OptionID::Verbose)))
    Streams.verbosity = 1;

  FormatCommandOptions Options;
  SmallVector<uint64_t, 6> Offsets, Lengths;
  if (parseUnsignedOptionValues(Offsets, OptionID::Offset, Args, Streams) ||
      parseUnsignedOptionValues(Lengths, OptionID::Length, Args, Streams))
    return 1;
  // Offsets and lengths pair up by rank, wherever they stand on the command line: offsets 10 and
  // 50 with lengths 5 and 8 give (10, 5) and (50, 8). With neither given the sizes are equal too,
  // and no range is added.
  if (Offsets.size() == Lengths.size()) {
    for (size_t I = 0; I < Offsets.size(); ++I)
      Options.ranges.push_back(OffsetRange{Offsets[I], Lengths[I]});
  } else if (Offsets.size() == 1 && Lengths.empty()) {
    // A single offset may stand without a length; the range then carries nullopt in its place.
    Options.ranges.push_back(OffsetRange{Offsets[0], std::nullopt});
  } else {
    LockedMessageStream(Streams).error()
        << "Number of '" << getOptionSpelling(OptionID::Offset) << "' and '"
        << getOptionSpelling(OptionID::Length) << "' arguments must match\n";
    return 1;
  }

  for (const Arg *A : Args.filtered(spec(OptionID::LinesEq))) {
    StringRef Value = A->getValue();
    if (Value.empty())
      continue;
    // The split is at the first colon: "10:20" gives 10 and 20. "10" leaves the second part empty
    // and "1:2:3" leaves "2:3", so both are refused, while "7:7" selects one line.
    auto [FirstText, LastText] = Value.split(':');
    std::optional<uint32_t> First = parseLineNumber(FirstText);
    std::optional<uint32_t> Last = parseLineNumber(LastText);
    // An inverted range would select text backwards: rejected here rather
    // than left to turn into an empty or impossible byte range.
    if (!First || !Last || *Last < *First) {
      LockedMessageStream(Streams).error()
          << "Option '" << getOptionSpelling(OptionID::LinesEq)
          << "': invalid <start_line>:<end_line> pair\n";
      return 1;
    }
    Options.ranges.push_back(LineRange{*First, *Last});
  }

  // Empty inputs are dropped before the single-file checks below, so they do not count there.
  for (const Arg *A : Args.filtered(spec(OptionID::Input)))
    if (!StringRef(A->getValue()).empty())
      Options.inputs.emplace_back(A->getValue());

  // A range refers to the text of one file, so exactly one input is required. is_directory is
  // false for a path that does not exist, which therefore passes this check.
  if (!Options.ranges.empty() &&
      (Options.inputs.size() != 1 ||
       sys::fs::is_directory(Options.inputs.front()))) {
    LockedMessageStream(Streams).error()
        << "'" << getOptionSpelling(OptionID::Offset) << "', '"
        << getOptionSpelling(OptionID::Length) << "', and '"
        << getOptionSpelling(OptionID::LinesEq)
        << "' can only be used for a single file\n";
    return 1;
  }

  if (const Arg *A = Args.getLastArg(spec(OptionID::OutFile))) {
    // Several tasks writing one file, or a task writing a file that another
    // reads, would corrupt data: an output file takes exactly one input.
    if (Options.inputs.size() != 1 ||
        sys::fs::is_directory(Options.inputs.front())) {
      LockedMessageStream(Streams).error()
          << "'" << getOptionSpelling(OptionID::OutFile)
          << "' can only be used for a single file\n";
      return 1;
    }
    Options.outputFile = A->getValue();
  }

  if (const Arg *A = Args.getLastArg(spec(OptionID::Config)))
    Options.configFile = A->getValue();
  if (const Arg *A = Args.getLastArg(spec(OptionID::StyleEq))) {
    // An empty value or "file" leaves the style as if the option had not been given.
    StringRef Value = A->getValue();
    if (!Value.empty() && Value != "file")
      Options.style = Value.str();
  }
  Options.fixedForm = Args.hasArg(spec(OptionID::FixedForm));
  Options.withDocs = Args.hasArg(spec(OptionID::WithDocs));
  Options.freeForm = Args.hasArg(spec(OptionID::FreeForm));
  Options.overwriteReadOnly = Args.hasArg(spec(OptionID::Godmode));
  Options.testable =
      Args.hasArg(spec(OptionID::Testable)) || isEnvVarSet("TALVO_TESTABLE");
  if (Options.fixedForm && Options.freeForm) {
    LockedMessageStream(Streams).notice()
        << formatv("Both {0} and {1} options can't be used at the same time\n",
                   getOptionSpelling(OptionID::FixedForm),
                   getOptionSpelling(OptionID::FreeForm));
    return 1;
  }

  // A run asked for with a mistyped thread count is not started at all.
  bool InvalidJobs = false;
  // Without a value the default stays. A count of 0 makes chooseThreadCount use the hardware's
  // thread count.
  if (std::optional<uint64_t> Jobs = parseUnsignedOption(
          Args.getLastArg(spec(OptionID::JobsEq)), Streams, InvalidJobs))
    Options.jobs = *Jobs;
  if (InvalidJobs)
    return 1;

  // The joined text is copied into a string at once, as a Twine only refers to its operands.
  Options.extensions =
      (getFixedFormExtensions() + "," + getFreeFormExtensions()).str();
  // The given list replaces the default one rather than adding to it. With an empty list,
  // isAcceptedExtension refuses every path.
  if (const Arg *A = Args.getLastArg(spec(OptionID::ExtensionsEq)))
    Options.extensions = A->getValue();

  if (const Arg *A = Args.getLastArg(spec(OptionID::OnError))) {
    StringRef Value = A->getValue();
    if (Value == "skip") {
      Options.onError = OnErrorMode::Skip;
    } else if (Value == "force") {
      Options.onError = OnErrorMode::Force;
    } else {
      LockedMessageStream(Streams).error() << formatv(
          "Invalid value '{0}' for flag '{1}'. Valid values are: '{2}'\n",
          Value, getOptionSpelling(OptionID::OnError),
          getOptionMetaVar(OptionID::OnError));
      return 1;
    }
  }

  // Placed after the options are read and checked, so that the dump reflects them, and before the
  // input check, so that a missing input does not stop it.
  if (Args.hasArg(spec(OptionID::DumpConfig)))
    return dumpEffectiveConfiguration(Options, Streams);

  // Catches a line of options alone, and one whose inputs were all empty strings.
  if (Options.inputs.empty())
    return reportMissingInputs(Streams);
  return Options;
}

} // namespace talvo::format
