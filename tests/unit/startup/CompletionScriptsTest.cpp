// Shell detection, completion scripts, the completion tip and the pager's
// arguments.
#include "cli/CompletionScripts.h"
#include "cli/Pager.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace llvm;
using namespace talvo;

namespace {

TEST(DetectShellTest, ByEnding) {
  // The name must stand at the end of the text, with or without a path. "ash" and "tcsh" share
  // only a few last letters with supported shells and are not accepted.
  const std::pair<const char *, ShellKind> Cases[] = {
      {"bash", ShellKind::Bash},        {"/bin/bash", ShellKind::Bash},
      {"fish", ShellKind::Fish},        {"/usr/local/bin/fish", ShellKind::Fish},
      {"zsh", ShellKind::Zsh},          {"/usr/bin/zsh", ShellKind::Zsh},
      {"tcsh", ShellKind::Unsupported}, {"sh", ShellKind::Unsupported},
      {"", ShellKind::Unsupported},     {"ash", ShellKind::Unsupported},
  };
  for (const auto &[Text, Kind] : Cases)
    EXPECT_EQ(Kind, detectShell(Text)) << Text;
}

TEST(CompletionScriptTest, ScriptsForSupportedShellsOnly) {
  const std::pair<const char *, const char *> Cases[] = {
      {"bash", "##### start of Talvo + bash tab completion script #####\n"},
      {"/usr/bin/zsh", "#compdef talvo\n"},
      {"fish", "##### start of Talvo + fish tab completion script #####\n"},
  };
  for (const auto &[Shell, Start] : Cases) {
    std::string Out;
    raw_string_ostream OS(Out);
    EXPECT_TRUE(printCompletionScript(Shell, OS));
    EXPECT_TRUE(StringRef(Out).starts_with(Start)) << Shell;
    // The scripts start differently but share this ending.
    EXPECT_TRUE(StringRef(Out).ends_with(" tab completion script #####\n"));
  }
  for (const char *Shell : {"", "tcsh", "sh"}) {
    std::string Out;
    raw_string_ostream OS(Out);
    // An empty shell name returns true although nothing is printed, while an unsupported one
    // returns false; the comparison with '\0' is true for the empty name only.
    EXPECT_EQ(*Shell == '\0', printCompletionScript(Shell, OS)) << Shell;
    EXPECT_EQ("", Out);
  }
}

TEST(CompletionTipTest, BoxNamesTheShellAndTheCommand) {
  ::setenv("SHELL", "/bin/bash", 1);
  std::string Out;
  raw_string_ostream OS(Out);
  // The shell is taken from the SHELL variable, which therefore has to be set first. The command
  // is repeated in the hint just as it was passed, path included.
  printCompletionTip(OS, "./bin/talvo");
  EXPECT_EQ("┌──────────────────────────────────────────────────────────┐\n"
            "│ tip: Talvo has tab autocompletion support for your shell │\n"
            "└──────────────────────────────────────────────────────────┘\n"
            "  └── bash has been detected in your $SHELL\n"
            "  └── Run \"./bin/talvo --completions bash\" for instructions on "
            "how to enable it\n\n",
            Out);
}

TEST(CompletionTipTest, NothingForOtherShells) {
  // Null stands for an unset variable; the cast gives both elements the same type, which the list
  // needs.
  for (const char *Shell : {"/bin/sh", static_cast<const char *>(nullptr)}) {
    if (Shell)
      ::setenv("SHELL", Shell, 1);
    else
      ::unsetenv("SHELL");
    // An unsupported shell and a missing SHELL both leave the output empty, without a box or a
    // hint.
    std::string Out;
    raw_string_ostream OS(Out);
    printCompletionTip(OS, "talvo");
    EXPECT_EQ("", Out);
  }
}

TEST(PagerArgumentsTest, LessGetsItsOptionsAsOneWord) {
  // The second number is the expected count of arguments, the pager itself included. Only names
  // ending in "less" get the options, so "les" stays alone.
  const std::pair<const char *, size_t> Cases[] = {
      {"less", 2}, {"/usr/bin/less", 2}, {"more", 1}, {"les", 1}, {"cat", 1}};
  for (const auto &[Pager, Count] : Cases) {
    SmallVector<std::string, 2> Args = pagerArguments(Pager);
    // The count is asserted first because the lines below index into Args.
    ASSERT_EQ(Count, Args.size()) << Pager;
    EXPECT_EQ(Pager, Args[0]);
    // Both options sit in a single argument, separated by a space.
    if (Count == 2)
      EXPECT_EQ("--quit-if-one-screen --RAW-CONTROL-CHARS", Args[1]);
  }
}

} // namespace
