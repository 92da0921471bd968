/*
 * Follows command-line words from raw argument vectors to typed option views. Words from the
 * command line, the environment and a configuration text are first merged and split at "--", then
 * parsed into a record that answers queries about values, output format and unused arguments. The
 * option views at the end read that same record. Queries also mark arguments as used, so their
 * order affects the warnings printed later.
 */
#include "cli/ArgumentOptions.h"
#include "cli/ArgumentVector.h"
#include "cli/ParsedArguments.h"
#include "cli/Tool.h"
#include "cli/Version.h"

#include "llvm/Option/Arg.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;

namespace {

// Copies the C strings so that comparisons look at the text and not at pointer values.
std::vector<std::string> words(llvm::ArrayRef<const char *> Words) {
  return std::vector<std::string>(Words.begin(), Words.end());
}

using Words = std::vector<std::string>;

/// Parses the tool words as the driver does for the checks subcommand.
ParsedArguments parse(std::vector<const char *> ToolWords) {
  ArgumentVector Vector;
  Vector.ToolWords.assign(ToolWords.begin(), ToolWords.end());
  unsigned MissingIndex = 0, MissingCount = 0;
  // The developer bit is added to the subcommand's mask so that developer options such as --debug
  // parse as well. The argument list keeps pointers to the words, so callers must pass strings
  // that outlive the result; the tests use literals.
  llvm::opt::InputArgList Args = getOptionTable().ParseArgs(
      ToolWords, MissingIndex, MissingCount,
      llvm::opt::Visibility(getVisibilityMask(Subcommand::Checks) |
                            VisDeveloper));
  return ParsedArguments(std::make_unique<ParsedArgumentsData>(
      Subcommand::Checks, "talvo", std::move(Vector), std::move(Args)));
}

} // namespace

TEST(ArgumentVector, SplitsAtTheFirstDoubleDash) {
  const char *All[] = {"a", "--", "b", "--", "c"};
  // Only the first "--" is consumed; the second one stays among the words after the split.
  auto [Before, After] = splitAtDoubleDash(All);
  EXPECT_EQ(words(Before), Words{"a"});
  EXPECT_EQ(words(After), (Words{"b", "--", "c"}));
  const char *None[] = {"a", nullptr};
  auto [Whole, Rest] = splitAtDoubleDash(None, "");
  // Of the two entries only one is kept, so the trailing null lands in neither half.
  EXPECT_EQ(Whole.size(), 1u);
  EXPECT_EQ(Rest.size(), 0u);
}

TEST(ArgumentVector, EnvironmentWordsSplitAtSingleBlanks) {
  ArgumentVector Vector;
  // Each single blank ends a word and quotes have no meaning here: the double blank yields an
  // empty word and "a b" in quotes breaks in two. The final blank adds nothing, yet an entirely
  // empty text below still yields one empty word.
  appendEnvironmentFlags(Vector, "--json  \"a b\" -- ");
  EXPECT_EQ(words(Vector.ToolWords),
            (Words{"--json", "", "\"a", "b\"", "--"}));
  ArgumentVector Empty;
  appendEnvironmentFlags(Empty, "");
  EXPECT_EQ(words(Empty.ToolWords), Words{""});
}

TEST(ArgumentVector, ConfigurationWordsGoBeforeTheCommandLine) {
  const char *Argv[] = {"talvo", "checks", "-p", "db", "--", "gcc"};
  ::unsetenv("TALVO_FLAGS");
  ArgumentVector Vector;
  // errorToBool is true when there was an error, and it consumes the error, which LLVM requires
  // before an Error is destroyed.
  ASSERT_FALSE(errorToBool(buildArgumentVector(Vector, 6, Argv)));
  EXPECT_FALSE(insertConfigFileArguments(Vector, "", true));
  // Configuration tool words land after the subcommand but before "-p", while its compiler words
  // are appended after "gcc". The raw lists keep the command line as typed. Quotes do group words
  // here, unlike in the environment text.
  EXPECT_TRUE(insertConfigFileArguments(Vector, "--brief -- '-DX Y'", true));
  EXPECT_EQ(words(Vector.ToolWords), (Words{"checks", "--brief", "-p", "db"}));
  EXPECT_EQ(words(Vector.CompilerWords), (Words{"gcc", "-DX Y"}));
  EXPECT_EQ(words(Vector.RawToolWords), (Words{"checks", "-p", "db"}));
  EXPECT_EQ(words(Vector.RawCompilerWords), Words{"gcc"});
  EXPECT_EQ(tokenizeCommandLine("a 'b c' d\\ e"), (Words{"a", "b c", "d e"}));
}

TEST(ParsedArguments, QueriesFollowAliasesAndClaims) {
  ParsedArguments Args =
      parse({"--colors", "--show-progress=files,none", "--debug=x,y",
             "--debug", "--debug=z", "--csv", "--json", "in.c", "--brief"});
  ParsedArgumentsData &Data = Args.data();
  // The bare --colors is an alias that carries the value "always".
  EXPECT_EQ(Data.getLastArgValue(OptionID::ColorsEq, true),
            llvm::StringRef("always"));
  // The values of repeated options are gathered in order and split at commas; the bare --debug
  // adds no value.
  EXPECT_EQ(Data.getAllArgValues(OptionID::DebugEq),
            (Words{"x", "y", "z"}));
  EXPECT_EQ(Data.getOutputFormat(), OutputFormat::Csv);
  // The joined text shows aliases in their expanded form and leaves out the input "in.c".
  EXPECT_EQ(joinArguments(Args),
            "--colors=always,--show-progress=files,none,--debug=x,y,"
            "--debug=,--debug=z,--csv,--json,--brief");

  Data.Flags = Warnings;
  std::string Warned;
  llvm::raw_string_ostream Err(Warned);
  // The colour, debug and format queries above have claimed their arguments, so only the four
  // others are reported. Moving one of those queries below this call would change the expected
  // text.
  Args.warnUnusedArguments(Err);
  EXPECT_EQ(Warned, "talvo: warning: argument unused during analysis: "
                    "'--show-progress=files,none'\n"
                    "talvo: warning: argument unused during analysis: "
                    "'--json'\n"
                    "talvo: warning: argument unused during analysis: "
                    "'in.c'\n"
                    "talvo: warning: argument unused during analysis: "
                    "'--brief'\n");
  Data.Flags = 0;
  std::string Silent;
  llvm::raw_string_ostream Quiet(Silent);
  Args.warnUnusedArguments(Quiet);
  EXPECT_EQ(Silent, "");
}

TEST(ParsedArguments, PrintingHelpers) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printErrorPrefix(OS, "./talvo") << "x\n";
  printQuotedArgument(OS, "a b") << ' ';
  printQuotedArgument(OS, "a\tb");
  // The tab is quoted but written as it is, not as an escape sequence.
  EXPECT_EQ(Text, "./talvo: error: x\n'a b' 'a\tb'");
  EXPECT_TRUE(isHumanReadableFormat(OutputFormat::Html));
  EXPECT_FALSE(isHumanReadableFormat(OutputFormat::Sarif));
  EXPECT_FALSE(isRerunOption(OptionID::ShortP));
  EXPECT_FALSE(isRerunOption(OptionID::Exclude));
  EXPECT_TRUE(isRerunOption(OptionID::Json));
}

TEST(Tool, ProgramNames) {
  // The directory, a .exe ending and trailing version digits are dropped, but a dash is kept:
  // "talvo-2.1" gives "talvo-", and "123" leaves an empty name.
  struct Case {
    const char *Argv0, *Name;
  } Cases[] = {{"/opt/tools/bin/talvo", "talvo"}, {"talvo2", "talvo"},
               {"talvo-2.1", "talvo-"},           {"./talvo.exe", "talvo"},
               {"123", ""}};
  for (const Case &C : Cases)
    EXPECT_EQ(getProgramName(C.Argv0), C.Name) << C.Argv0;
}

TEST(ArgumentOptions, ViewsReadTheRecordWithItsDefaults) {
  ParsedArguments Args = parse({"--single-loop", "--analyze-included-files"});
  Args.data().InnerLoops = false;
  VisitationOptions Visitation(Args);
  EXPECT_FALSE(Visitation.includesInnerLoops());
  EXPECT_TRUE(Visitation.analyzesIncludedFiles());
  EXPECT_FALSE(Visitation.hasCheckIdSelection());
  EXPECT_TRUE(Visitation.getInputFilters().empty());
  EXPECT_EQ(Visitation.getFloatingPointPrecision(),
            FloatingPointPrecision::Relaxed);
  EXPECT_EQ(DatascopingOptions(Args).getOpenMPParadigm(), OpenMPParadigm::Multi);
  EXPECT_TRUE(ProjectStatsOptions(Args).isConcise());
  RoiOptions Roi(Args);
  // No ROI option was parsed, so these figures are the defaults.
  EXPECT_EQ(Roi.getDeveloperCostPerYear(), 100000);
  EXPECT_EQ(Roi.getDeveloperHoursPerYear(), 1800);
  EXPECT_FLOAT_EQ(Roi.getCheckerEffort(), 1.0f);
  EXPECT_TRUE(Roi.usesDefaultParameters());
  Args.data().Checks.emplace().excludedIds.push_back(3);
  // The view was built before the exclusion was added and still sees it, so it reads the record on
  // each call instead of keeping a snapshot.
  EXPECT_TRUE(Visitation.hasCheckIdSelection());
}
