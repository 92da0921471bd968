/*
 * Checks how a parsed run is written back as a command line that a user can paste into a shell. A
 * table of cases parses tool words under one subcommand, prints them for a possibly different
 * target, and compares the exact text. One further test lets a real shell split the printed line
 * again, and another looks at the words recorded for a crash message. The last one covers the text
 * form of an optional position.
 */
#include "cli/CrashMessage.h"
#include "cli/ParsedArguments.h"
#include "support/CrashContext.h"
#include "support/OptionalPosition.h"

#include "gtest/gtest.h"

#include <cstdio>

using namespace talvo;

namespace {

/// Parses a command line as the driver does: the tool words for the
/// subcommand, then the words after "--".
ParsedArguments parseRun(Subcommand Command, std::vector<const char *> Tool,
                         const std::vector<const char *> &Compiler = {}) {
  // The static list outlives the call, so a view of the compiler words held by the result stays
  // valid. When the outer vector grows it moves the inner ones, and their buffers stay where they
  // are.
  static std::vector<std::vector<const char *>> Kept;
  Kept.push_back(Compiler);
  ArgumentVector Vector;
  Vector.ToolWords.assign(Tool.begin(), Tool.end());
  Vector.RawCompilerWords = Kept.back();
  unsigned MissingIndex = 0, MissingCount = 0;
  llvm::opt::InputArgList Args = getOptionTable().ParseArgs(
      Tool, MissingIndex, MissingCount,
      llvm::opt::Visibility(getVisibilityMask(Command) | VisDeveloper));
  return ParsedArguments(std::make_unique<ParsedArgumentsData>(
      Command, "talvo", std::move(Vector), std::move(Args)));
}

// Adapts isRerunOption to the predicate signature; the context pointer is not needed, and the
// tests pass null for it.
bool rerunOnly(void *, OptionID ID) { return isRerunOption(ID); }

struct EchoCase {
  const char *Name;
  Subcommand Run;
  std::vector<const char *> Tool;
  std::vector<const char *> Compiler;
  // The subcommand to print, which may differ from the one the words were parsed for; options that
  // the target does not accept are left out.
  Subcommand Target;
  std::vector<ExtraOption> Extras;
  std::optional<FilePosition> Position;
  // Selects how Position is written: 0 gives "a.c:f", 1 gives "a.c:12:3" and falls back to the
  // function when there is no line.
  int Style;
  OptionPredicate Predicate;
  const char *Expected;
};

} // namespace

TEST(CommandLineEcho, WritesTheCanonicalCommandLine) {
  FilePosition AtLine("a.c", "f", 12, 3);
  FilePosition Function("a.c", "f", 0, 0);
  const EchoCase Cases[] = {
      {"arguments in order; no --no-warnings, no developer options",
       Subcommand::Checks,
       {"--json", "src/a.c", "--no-warnings", "--debug", "--exclude", "b c"},
       {}, Subcommand::Checks, {}, std::nullopt, 0, nullptr,
       "talvo checks --json src/a.c --exclude 'b c'"},
      {"extra options first, joined spelling takes its value directly",
       Subcommand::Checks, {"src"}, {}, Subcommand::Report,
       {{OptionID::ColorsEq, "never"}, {OptionID::Level, "2"},
        {OptionID::Brief, std::nullopt}},
       std::nullopt, 0, nullptr,
       "talvo report --colors=never --level 2 --brief src"},
      {"an extra option drops the run's options it excludes",
       Subcommand::Checks, {"--only-categories", "x", "--json", "src"}, {},
       Subcommand::Checks, {{OptionID::CheckId, "PWR001"}}, std::nullopt, 0,
       nullptr, "talvo checks --check-id PWR001 --json src"},
      {"options of the run's subcommand only are dropped for the target",
       Subcommand::Roi, {"--checker-effort", "2", "src"}, {},
       Subcommand::Checks, {}, std::nullopt, 0, nullptr, "talvo checks src"},
      {"style 0 writes file and function", Subcommand::Checks, {"src"}, {},
       Subcommand::Checks, {}, AtLine, 0, nullptr,
       "talvo checks a.c:f src"},
      {"style 1 writes line and column", Subcommand::Checks, {"src"}, {},
       Subcommand::Checks, {}, AtLine, 1, nullptr,
       "talvo checks a.c:12:3 src"},
      {"style 1 without a line keeps the function", Subcommand::Checks,
       {"src"}, {}, Subcommand::Checks, {}, Function, 1, nullptr,
       "talvo checks a.c:f src"},
      {"the predicate filters; compiler words follow \"--\"",
       Subcommand::Checks, {"-p", "build", "src", "--colors=never"},
       {"gcc", "-c", "my x.c"}, Subcommand::Checks, {}, std::nullopt, 1,
       rerunOnly, "talvo checks --colors=never -- gcc -c 'my x.c'"},
      {"a tab, a quote or an empty value is quoted too", Subcommand::Checks,
       {"a\tb", "it's"}, {}, Subcommand::Checks, {{OptionID::Level, ""}},
       std::nullopt, 0, nullptr, "talvo checks --level '' 'a\tb' 'it'\\''s'"},
  };
  for (const EchoCase &C : Cases) {
    ParsedArguments Args = parseRun(C.Run, C.Tool, C.Compiler);
    std::string Text;
    llvm::raw_string_ostream OS(Text);
    Args.printCommandLine(OS, C.Target, C.Extras, C.Position, C.Predicate,
                          nullptr, C.Style);
    EXPECT_EQ(Text, C.Expected) << C.Name;
  }
}

TEST(CommandLineEcho, PastesBackIntoTheShellIntact) {
  // Holds single quotes, semicolons, a command substitution and a backslash, so a quoting mistake
  // would split or change the word and alter the output.
  const char *Hostile = "x'; touch pwned; echo '$(id) \\";
  ParsedArguments Args = parseRun(Subcommand::Checks, {Hostile, "--json"});
  std::string Line;
  llvm::raw_string_ostream OS(Line);
  Args.printCommandLine(OS, Subcommand::Checks, {}, std::nullopt, nullptr,
                        nullptr, 0);
  // printf writes every word on a line of its own.
  std::string Command = "printf '%s\\n' " + Line.substr(Line.find(' ') + 1);
  // popen hands the text to the shell, which undoes the quoting. The leading "talvo" was cut off
  // at the first blank, so printf receives "checks" and the two tool words.
  FILE *Pipe = popen(Command.c_str(), "r");
  ASSERT_NE(Pipe, nullptr);
  char Buffer[256] = {};
  // One byte is held back so the buffer stays terminated; the expected output is far shorter than
  // the buffer.
  size_t Read = fread(Buffer, 1, sizeof(Buffer) - 1, Pipe);
  pclose(Pipe);
  EXPECT_EQ(std::string(Buffer, Read),
            std::string("checks\n") + Hostile + "\n--json\n");
}

TEST(CommandLineEcho, CrashRecordKeepsTheRerunWords) {
  ParsedArguments Args =
      parseRun(Subcommand::Checks,
               {"-p", "build", "src", "--colors=never", "--level", "--"},
               {"gcc", "-c", "x.c"});
  recordCommandLineForCrash(Args);
  // The "-p" pair, the input "src" and the compiler words are absent: the record holds the
  // program, the subcommand and the options meant for a rerun.
  EXPECT_EQ(CrashContext::get().toolArguments,
            (std::vector<std::string>{"talvo", "checks", "--colors=never",
                                      "--level", "--"}));
}

TEST(OptionalPosition, WritesThePositionOrInvalid) {
  // Column 0 counts as absent, so the text ends after the line number.
  EXPECT_EQ(formatOptionalPosition(FilePosition("a.c", "f", 12, 0)),
            "a.c:f:12");
  EXPECT_EQ(formatOptionalPosition(std::nullopt), "<invalid>");
}
