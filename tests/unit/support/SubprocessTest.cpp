/*
 * Starts real child processes and checks their output, their result and what they leave untouched
 * in this process. Each test fills in a Subprocess, often through the shell helper, and then calls
 * run or runCapturingOutput. A positive result is the child's exit status or a directory that
 * could not be entered; a negative one means that the program did not start or was killed. The
 * locale tests change this process's own environment, so they must not run beside threads that
 * read it.
 */
#include "support/Subprocess.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace talvo;

namespace {

// Returns a copy, because a later setenv or unsetenv may invalidate the pointer from getenv. An
// unset variable gives nullopt and so differs from one set to an empty string.
std::optional<std::string> readEnv(const char *Name) {
  const char *Value = std::getenv(Name);
  return Value ? std::optional<std::string>(Value) : std::nullopt;
}

Subprocess shell(const char *Script) {
  Subprocess P;
  P.program = "/bin/sh";
  P.arguments = {"-c", Script};
  return P;
}

TEST(Subprocess, CapturesBothStreamsAndExitStatus) {
  Subprocess P = shell("echo out; echo err >&2; exit 1");
  std::string Out, Err, Message;
  llvm::raw_string_ostream OutS(Out), ErrS(Err);
  std::error_code EC = P.runCapturingOutput(OutS, ErrS, &Message);
  // The exit status travels as the value of the error code, so "exit 1" arrives as 1.
  EXPECT_EQ(EC.value(), 1);
  EXPECT_EQ(Out, "out\n");
  EXPECT_EQ(Err, "err\n");
}

TEST(Subprocess, SuccessIsNoError) {
  Subprocess P = shell("printf x");
  std::string Out, Err;
  llvm::raw_string_ostream OutS(Out), ErrS(Err);
  // Status 0 converts to false, and a caller that wants no message may pass null.
  EXPECT_FALSE(P.runCapturingOutput(OutS, ErrS, nullptr));
  EXPECT_EQ(Out, "x");
}

TEST(Subprocess, MissingProgram) {
  Subprocess P;
  P.program = "/nonexistent/talvo-no-such-program";
  std::string Message;
  // The program is named directly rather than through the shell: sh itself would start and report
  // the missing command with an exit status of its own.
  EXPECT_EQ(P.run(&Message), -1);
  EXPECT_TRUE(llvm::StringRef(Message).starts_with(
      "Error running '/nonexistent/talvo-no-such-program'"))
      << Message;
}

TEST(Subprocess, EnglishOutputSeenByChildAndRestored) {
  struct Case {
    // The value of LC_ALL in this process before the run; nullopt means unset.
    std::optional<const char *> Before;
  } Cases[] = {{"de_DE.UTF-8"}, {std::nullopt}};
  for (const Case &C : Cases) {
    // Saved before the first change so that the end of the loop can put back the value the test
    // run started with.
    std::optional<std::string> Saved = readEnv("LC_ALL");
    if (C.Before)
      ::setenv("LC_ALL", *C.Before, 1);
    else
      ::unsetenv("LC_ALL");
    ::unsetenv("VSLANG");

    // The child prints the variables as it sees them, with a slash between them so that an empty
    // one would show.
    Subprocess P = shell("printf '%s/%s' \"$LC_ALL\" \"$VSLANG\"");
    P.englishOutput = true;
    std::string Out, Err;
    llvm::raw_string_ostream OutS(Out), ErrS(Err);
    EXPECT_FALSE(P.runCapturingOutput(OutS, ErrS, nullptr));
    EXPECT_EQ(Out, "C/1033");

    std::optional<std::string> After = readEnv("LC_ALL");
    if (C.Before)
      EXPECT_EQ(After, std::optional<std::string>(*C.Before));
    else
      EXPECT_FALSE(After) << "LC_ALL was unset and must stay unset";
    EXPECT_FALSE(readEnv("VSLANG"));

    if (Saved)
      ::setenv("LC_ALL", Saved->c_str(), 1);
    else
      ::unsetenv("LC_ALL");
  }
}

// The child's English locale is set in the child's own environment, with
// a given environment too: this process's environment, which other threads
// read meanwhile, is never written (a setenv there may move it).
TEST(Subprocess, EnglishOutputLeavesThisProcessEnvironmentAlone) {
  ::unsetenv("VSLANG");
  // The address of the array is compared later, not its contents: adding a variable could move the
  // array even if the variable were removed again.
  char **Before = environ;
  Subprocess P = shell("printf '%s/%s/%s' \"$LC_ALL\" \"$VSLANG\" \"$KEEP\"");
  P.englishOutput = true;
  // The given LC_ALL must lose to englishOutput while KEEP survives, hence the expected
  // "C/1033/yes".
  P.environment = {"KEEP=yes", "LC_ALL=fr_FR.UTF-8"};
  std::string Out, Err;
  llvm::raw_string_ostream OutS(Out), ErrS(Err);
  EXPECT_FALSE(P.runCapturingOutput(OutS, ErrS, nullptr));
  EXPECT_EQ(Out, "C/1033/yes");
  EXPECT_EQ(environ, Before);
  EXPECT_FALSE(readEnv("VSLANG"));
}

TEST(Subprocess, WorkingDirectoryIsRestored) {
  llvm::SmallString<256> Before, After;
  llvm::sys::fs::current_path(Before);
  Subprocess P = shell("pwd");
  P.workingDirectory = "/";
  std::string Out, Err;
  llvm::raw_string_ostream OutS(Out), ErrS(Err);
  EXPECT_FALSE(P.runCapturingOutput(OutS, ErrS, nullptr));
  EXPECT_EQ(Out, "/\n");
  llvm::sys::fs::current_path(After);
  EXPECT_EQ(Before, After);
}

// Other threads resolve relative paths meanwhile: a child started in a
// directory of its own must never move this process's.
TEST(Subprocess, WorkingDirectoryNeverMovesThisProcess) {
  llvm::SmallString<256> Home;
  ASSERT_FALSE(llvm::sys::fs::current_path(Home));
  // Both flags are shared between the threads, so they are atomic. Moved is only ever set, so one
  // sighting is enough to fail the test.
  std::atomic<bool> Done{false}, Moved{false};
  std::thread Watcher([&] {
    while (!Done) {
      llvm::SmallString<256> Now;
      // A failure to read the current directory counts as a move too.
      if (llvm::sys::fs::current_path(Now) || Now != Home)
        Moved = true;
    }
  });
  // A short move could fall between two looks of the watcher, so twenty children are started to
  // give it more chances.
  for (int I = 0; I < 20; ++I) {
    Subprocess P = shell("true");
    P.workingDirectory = "/";
    EXPECT_EQ(P.run(nullptr), 0);
  }
  // Must be set before the join, or the watcher would loop forever.
  Done = true;
  Watcher.join();
  EXPECT_FALSE(Moved);
}

TEST(Subprocess, WorkingDirectoryThatCannotBeEntered) {
  struct Case {
    // The first path does not exist; the second exists but is a file.
    const char *Directory;
  } Cases[] = {{"/nonexistent/dir"}, {"/bin/sh"}};
  for (const Case &C : Cases) {
    Subprocess P = shell("true");
    P.workingDirectory = C.Directory;
    std::string Message;
    EXPECT_GT(P.run(&Message), 0) << C.Directory;
    EXPECT_FALSE(Message.empty()) << C.Directory;
  }
  // A program that cannot start is still told apart.
  Subprocess Missing;
  Missing.program = "/nonexistent/talvo-no-such-program";
  Missing.workingDirectory = "/";
  std::string Message;
  // With a directory that can be entered, the missing program is again reported as -1, not as a
  // positive status.
  EXPECT_EQ(Missing.run(&Message), -1);
  EXPECT_TRUE(llvm::StringRef(Message).starts_with(
      "Error running '/nonexistent/talvo-no-such-program'"))
      << Message;
}

TEST(Subprocess, TimeoutKillsTheChild) {
  // exec replaces the shell with sleep, so the process that is killed is the sleeping one and no
  // orphan stays behind for 30 seconds.
  Subprocess P = shell("exec sleep 30");
  P.timeout = 1;
  std::string Message;
  EXPECT_LT(P.run(&Message), 0);
  EXPECT_FALSE(Message.empty());
}

TEST(Subprocess, PrintWritesEmptyArgumentsAsBlanks) {
  Subprocess P;
  P.program = "cc";
  // The null argument prints as nothing but keeps its separator, which leaves two blanks between
  // "-c" and "a.c".
  P.arguments = {"-c", nullptr, "a.c"};
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  P.print(OS);
  EXPECT_EQ(Text, "cc -c  a.c");
}

TEST(Subprocess, CopyFileToStreamReportsMissingFile) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  // A result that converts to true means failure.
  EXPECT_TRUE(copyFileToStream("/nonexistent/file", OS));
}

} // namespace
