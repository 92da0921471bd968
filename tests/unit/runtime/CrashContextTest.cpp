/*
 * Checks what is remembered for a crash and what is made from it: the command that runs the tool
 * again and the shell script that tells whether a crash is still the same. Tests set up the shared
 * CrashContext through its setters, then call functions that read it. As there is one context per
 * process, the fixture replaces it with an empty one before and after each of its tests.
 */
#include "support/CrashContext.h"
#include "support/CrashReduction.h"
#include "support/StackTraceEntry.h"
#include "TempFiles.h"

#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;
using talvo::testutil::TempDir;

namespace {

using Words = std::vector<std::string>;

class CrashContextTest : public ::testing::Test {
protected:
  void SetUp() override { CrashContext::get() = CrashContext(); }
  void TearDown() override { SetUp(); }
};

TEST_F(CrashContextTest, ToolArgumentsAreReplaced) {
  CrashContext &C = CrashContext::get();
  C.setToolArguments({"talvo", "checks", "--colors=never"});
  // The shorter list must leave nothing of the longer one behind, and an empty list is stored as
  // such.
  C.setToolArguments({"talvo"});
  EXPECT_EQ(C.toolArguments, Words{"talvo"});
  C.setToolArguments({});
  EXPECT_EQ(C.toolArguments, Words{});
}

TEST_F(CrashContextTest, ExchangeAnalyzedFilesSwapsPresence) {
  CrashContext &C = CrashContext::get();
  // The call swaps the context's value with the argument, including whether there is one. Two
  // absent values stay absent; a new command line goes in and the previous one comes back through
  // the same variable, so a caller can put it back later.
  std::optional<Words> Absent;
  C.exchangeAnalyzedFiles(Absent);
  EXPECT_FALSE(C.excludeCommandLine);
  EXPECT_FALSE(Absent);

  std::optional<Words> Entering = Words{"talvo", "--exclude", "a.c"};
  C.exchangeAnalyzedFiles(Entering);
  EXPECT_EQ(C.excludeCommandLine, (Words{"talvo", "--exclude", "a.c"}));
  EXPECT_FALSE(Entering);

  std::optional<Words> Next = Words{"talvo", "--exclude", "b.c"};
  C.exchangeAnalyzedFiles(Next);
  EXPECT_EQ(Next, (Words{"talvo", "--exclude", "a.c"}));

  std::optional<Words> Leaving;
  C.exchangeAnalyzedFiles(Leaving);
  EXPECT_FALSE(C.excludeCommandLine);
  EXPECT_EQ(Leaving, (Words{"talvo", "--exclude", "b.c"}));
}

TEST(StackTraceEntry, PrintsPhaseAndItem) {
  // The item follows the label even when it is empty, which leaves a blank before the line end.
  struct Case {
    zq::StackTraceEntryKind Kind;
    const char *Item;
    const char *Text;
  } Cases[] = {
      {zq::StackTraceEntryKind::Analysis, "a.c", "Analysis: a.c\n"},
      {zq::StackTraceEntryKind::ApplyingAutoFix, "", "Applying auto-fix: \n"},
      {zq::StackTraceEntryKind::ComputingOptimizationStrategies, "x",
       "Computing optimization strategies for section at: x\n"},
      {zq::StackTraceEntryKind::BreakpointReached, "b",
       "Breakpoint reached: b\n"},
  };
  for (const Case &C : Cases) {
    zq::TalvoStackTraceEntry Entry(C.Kind, C.Item);
    std::string Out;
    llvm::raw_string_ostream OS(Out);
    Entry.print(OS);
    EXPECT_EQ(Out, C.Text);
  }
}

TEST_F(CrashContextTest, ReexecutionCommand) {
  CrashContext &C = CrashContext::get();
  C.setToolArguments({"talvo", "checks", "--colors=never"});
  // The compiler flags are taken from this invocation, but the files and directories in the
  // command come from the arguments of buildReexecutionCommand. Two files with the same name both
  // stay, and each directory gets its own "-I" in order.
  C.enterInvocation(1, {"-O2", "-fopenmp"}, {"/p/a/m.f90", "/p/b/m.f90"});
  std::optional<Words> Command =
      buildReexecutionCommand({"m.f90", "m.f90"}, {"/p/a", "/p/b"});
  ASSERT_TRUE(Command);
  // The first word is this very program, wherever PATH points.
  ASSERT_FALSE(Command->empty());
  EXPECT_TRUE(llvm::sys::fs::exists(Command->front()));
  EXPECT_NE(Command->front(), "talvo");
  Words Rest(Command->begin() + 1, Command->end());
  EXPECT_EQ(Rest, (Words{"checks", "--colors=never", "--", "flang", "-O2",
                         "-fopenmp", "-I", "/p/a", "-I", "/p/b", "m.f90",
                         "m.f90"}));

  // Word 4 is the first after "--". Language 1 gave "flang" there and 0 gives "clang"; an unknown
  // language adds no compiler, so the first flag moves into that place.
  C.invocationLanguage = 0;
  EXPECT_EQ((*buildReexecutionCommand({"a.c"}, {"/p"}))[4], "clang");
  C.invocationLanguage = 7;
  EXPECT_EQ((*buildReexecutionCommand({"a.c"}, {"/p"}))[4], "-O2");
}

TEST_F(CrashContextTest, ScriptQuotesEverythingAndIsPrivate) {
  // The variables are set before the script is written, because it records their values, and
  // removed before the first assertion, so that a failure can't leave them behind for other tests.
  TempDir Dir;
  ::setenv("TALVO_TEST_VALUE", "it's $(rm -rf x) `y`", 1);
  ::setenv("ZQ_TEST_FLAG", "1", 1);
  std::optional<std::string> Path = writeInterestingnessScript(
      {"/bin/talvo", "a b.c", "--x=$HOME"}, Dir.path() + "/stack.txt",
      Dir.path());
  ::unsetenv("TALVO_TEST_VALUE");
  ::unsetenv("ZQ_TEST_FLAG");
  ASSERT_TRUE(Path);
  EXPECT_EQ(*Path, Dir.path() + "/script.sh");

  llvm::sys::fs::file_status Status;
  ASSERT_FALSE(llvm::sys::fs::status(*Path, Status));
  // Owner only: the script holds values from the environment, so group and others get no access.
  EXPECT_EQ(Status.permissions(), llvm::sys::fs::perms::owner_all);

  auto Buffer = llvm::MemoryBuffer::getFile(*Path);
  ASSERT_TRUE(bool(Buffer));
  llvm::StringRef Text = (*Buffer)->getBuffer();
  EXPECT_TRUE(Text.starts_with("#!/bin/sh\nset -e\n"));
  // Nothing expands between single quotes, so $(...), backticks and $HOME stay plain text. A quote
  // inside the value closes the string, adds an escaped quote and opens it again.
  EXPECT_TRUE(Text.contains(
      "\nexport TALVO_TEST_VALUE='it'\\''s $(rm -rf x) `y`'\n"));
  EXPECT_TRUE(Text.contains("\nexport ZQ_TEST_FLAG='1'\n"));
  // "|| true" is needed because of "set -e": the crashing command fails, and the script would stop
  // before comparing anything.
  EXPECT_TRUE(Text.contains(
      "\n( '/bin/talvo' 'a b.c' '--x=$HOME' 1> outs.txt 2> errs.txt ) || "
      "true\n"));
  // Addresses differ from run to run, so they are removed before the first 20 lines of each trace
  // are compared. diff comes last, so its status is the script's: 0 when the traces match.
  EXPECT_TRUE(Text.ends_with(
      "cat errs.txt | sed -E \"s#0x[0-9a-f]{1,16}##g\" | head -20 > "
      "errs-stripped.txt\n"
      "cat '" +
      Dir.path() +
      "/stack.txt' | sed -E \"s#0x[0-9a-f]{1,16}##g\" | head -20 > "
      "stack-stripped.txt\n"
      "diff errs-stripped.txt stack-stripped.txt\n"));
}

TEST_F(CrashContextTest, ScriptInAMissingDirectory) {
  TempDir Dir;
  // Capturing starts before the call and ends before the checks, so Err holds just the message of
  // the call.
  testing::internal::CaptureStderr();
  std::optional<std::string> Path =
      writeInterestingnessScript({"x"}, "stack.txt", Dir.path() + "/none");
  std::string Err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Path);
  EXPECT_EQ(Err, "Failed to create reducing script at " + Dir.path() +
                     "/none/script.sh : No such file or directory\n");
}

} // namespace
