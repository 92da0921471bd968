// The pager, run on a pseudo-terminal in a forked process.
#include "cli/Pager.h"

#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvo;

namespace {

struct PagedRun {
  std::string Terminal;
  int ExitStatus = -1;
  int Signal = 0;
};

/// A negative status makes the child interrupt itself instead of exiting.
constexpr int Interrupt = -1;

/// Runs startPager in a child process whose standard output and error are a
/// pseudo-terminal; the child writes Lines and exits with Status.
PagedRun runPaged(const char *Pager, int Lines, int Status) {
  PagedRun Result;
  int Master;
  pid_t Pid = forkpty(&Master, nullptr, nullptr, nullptr);
  if (Pid < 0)
    return Result;
  if (Pid == 0) {
    ::setenv("TALVO_PAGER", Pager, 1);
    startPager();
    for (int I = 0; I < Lines; ++I)
      llvm::outs() << "line " << I << '\n';
    llvm::outs().flush();
    llvm::errs() << "message on stderr\n";
    if (Status == Interrupt)
      ::raise(SIGINT);
    std::exit(Status);
  }
  char Buffer[4096];
  for (;;) {
    ssize_t N = ::read(Master, Buffer, sizeof(Buffer));
    if (N <= 0)
      break;
    Result.Terminal.append(Buffer, N);
  }
  ::close(Master);
  int WaitStatus;
  ::waitpid(Pid, &WaitStatus, 0);
  if (WIFEXITED(WaitStatus))
    Result.ExitStatus = WEXITSTATUS(WaitStatus);
  if (WIFSIGNALED(WaitStatus))
    Result.Signal = WTERMSIG(WaitStatus);
  return Result;
}

TEST(PagerTest, OutputGoesThroughThePagerAndStatusIsKept) {
  // A pager program found through PATH: a script that marks each line.
  char Dir[] = "/tmp/pagerXXXXXX";
  ASSERT_TRUE(::mkdtemp(Dir));
  std::string Script = std::string(Dir) + "/mark";
  {
    std::error_code EC;
    llvm::raw_fd_ostream OS(Script, EC);
    // The pager leaves the terminal before it ends, so that the terminal
    // closes when the tool ends; "done" shows that the tool waited for it.
    OS << "#!/bin/sh\nsed 's/^/>/'\nexec >/dev/null 2>&1\nsleep 0.2\n"
          "touch \"$(dirname \"$0\")/done\"\n";
  }
  ::chmod(Script.c_str(), 0755);
  std::string Path = std::string(Dir) + ":" + std::getenv("PATH");
  ::setenv("PATH", Path.c_str(), 1);

  std::string Done = std::string(Dir) + "/done";
  PagedRun Run = runPaged("mark", 2000, 1);
  EXPECT_EQ(1, Run.ExitStatus);
  EXPECT_EQ(0, ::unlink(Done.c_str()));
  EXPECT_NE(std::string::npos, Run.Terminal.find(">line 0\r\n>line 1\r\n"));
  EXPECT_NE(std::string::npos, Run.Terminal.find(">line 1999\r\n"));
  EXPECT_NE(std::string::npos, Run.Terminal.find(">message on stderr\r\n"));

  // An interrupted run ends by its signal once the pager has finished.
  Run = runPaged("mark", 3, Interrupt);
  EXPECT_EQ(SIGINT, Run.Signal);
  EXPECT_EQ(0, ::unlink(Done.c_str()));
  EXPECT_NE(std::string::npos, Run.Terminal.find(">line 2\r\n"));
  ::unlink(Script.c_str());
  ::rmdir(Dir);
}

TEST(PagerTest, PagerThatCannotStartLosesNoOutput) {
  PagedRun Run = runPaged("/nonexistent/pager", 3, 4);
  EXPECT_EQ(4, Run.ExitStatus);
  EXPECT_NE(std::string::npos,
            Run.Terminal.find("Could not start pager '/nonexistent/pager': No "
                              "such file or directory. Proceeding without "
                              "it.\r\n"));
  EXPECT_NE(std::string::npos, Run.Terminal.find("line 0\r\nline 1\r\nline 2\r\n"));
}

TEST(PagerTest, NoPagerWhenOutputIsNotATerminal) {
  int Pipe[2];
  ASSERT_EQ(0, ::pipe(Pipe));
  pid_t Pid = ::fork();
  if (Pid == 0) {
    ::dup2(Pipe[1], STDOUT_FILENO);
    ::setenv("TALVO_PAGER", "/nonexistent/pager", 1);
    startPager();
    llvm::outs() << (outputReachesTerminal() ? "terminal" : "plain") << '\n';
    std::exit(0);
  }
  ::close(Pipe[1]);
  char Buffer[64] = {};
  ssize_t N = ::read(Pipe[0], Buffer, sizeof(Buffer) - 1);
  ::close(Pipe[0]);
  ::waitpid(Pid, nullptr, 0);
  EXPECT_EQ("plain\n", std::string(Buffer, N > 0 ? N : 0));
}

} // namespace
