// Paging the output of a run through the user's pager.
#include "cli/Pager.h"

#include "llvm/Support/Process.h"
#include "llvm/Support/Signals.h"
#include "llvm/Support/raw_ostream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

// The pager of the process, when one runs. Written once by startPager on
// the main thread, read at exit.
struct PagerState {
  pid_t Pid = -1;
  int SavedOut = -1;
  int SavedErr = -1;
};
PagerState Pager;

void writeStderr(StringRef Text) {
  errs() << Text;
  errs().flush();
}

void closeIfOpen(int &FD) {
  if (FD >= 0)
    ::close(FD);
  FD = -1;
}

// Runs in the forked child: becomes the pager, or reports through
// \p StatusFD why it could not.
[[noreturn]] void execPager(int ReadFD, int StatusFD,
                            const SmallVector<std::string, 3> &Args) {
  if (::dup2(ReadFD, STDIN_FILENO) < 0) {
    int Errno = errno;
    (void)!::write(StatusFD, &Errno, sizeof(Errno));
    ::_exit(127);
  }
  const char *Argv[4] = {nullptr, nullptr, nullptr, nullptr};
  for (size_t I = 0; I != Args.size() && I != 3; ++I)
    Argv[I] = Args[I].c_str();
  ::execvp(Argv[0], const_cast<char *const *>(Argv));
  int Errno = errno;
  (void)!::write(StatusFD, &Errno, sizeof(Errno));
  ::_exit(127);
}

/// Gives the terminal back to the pager and waits for it; safe in a signal
/// handler.
void releaseTerminal() {
  if (Pager.Pid < 0)
    return;
  if (Pager.SavedOut >= 0)
    ::dup2(Pager.SavedOut, STDOUT_FILENO);
  else
    ::close(STDOUT_FILENO);
  if (Pager.SavedErr >= 0)
    ::dup2(Pager.SavedErr, STDERR_FILENO);
  else
    ::close(STDERR_FILENO);
  closeIfOpen(Pager.SavedOut);
  closeIfOpen(Pager.SavedErr);
  pid_t Pid = Pager.Pid;
  Pager.Pid = -1;
  while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

/// On an interrupt (Ctrl-C also reaches the pager, which stays) the tool
/// ends only once the user has left the pager, so that the shell does not
/// prompt while the pager still owns the terminal.
void interruptedWhilePaging() {
  releaseTerminal();
  ::signal(SIGINT, SIG_DFL);
  ::raise(SIGINT);
}

} // namespace

SmallVector<std::string, 3> pagerArguments(StringRef Program) {
  SmallVector<std::string, 3> Args{Program.str()};
  // less reads the word as it reads its LESS variable: both options.
  if (Program.size() > 3 && Program.ends_with("less"))
    Args.push_back("--quit-if-one-screen --RAW-CONTROL-CHARS");
  return Args;
}

void startPager() {
  std::optional<std::string> Program = sys::Process::GetEnv("TALVO_PAGER");
  if (!Program || Program->empty() || !::isatty(STDOUT_FILENO) ||
      Pager.Pid >= 0)
    return;

  int Data[2];
  if (::pipe2(Data, O_CLOEXEC) != 0) {
    writeStderr("Could not create pipe for pager. Proceeding without it.\n");
    return;
  }
  // Closed by a successful exec; otherwise carries the errno of the failure.
  int Status[2];
  if (::pipe2(Status, O_CLOEXEC) != 0) {
    ::close(Data[0]);
    ::close(Data[1]);
    writeStderr("Could not create pipe for pager. Proceeding without it.\n");
    return;
  }
  SmallVector<std::string, 3> Args = pagerArguments(*Program);
  std::fflush(nullptr);
  pid_t Pid = ::fork();
  if (Pid < 0) {
    for (int FD : {Data[0], Data[1], Status[0], Status[1]})
      ::close(FD);
    writeStderr("Could not fork for pager. Proceeding without it.\n");
    return;
  }
  if (Pid == 0)
    execPager(Data[0], Status[1], Args);

  ::close(Data[0]);
  ::close(Status[1]);
  int ExecErrno = 0;
  ssize_t Got;
  do
    Got = ::read(Status[0], &ExecErrno, sizeof(ExecErrno));
  while (Got < 0 && errno == EINTR);
  ::close(Status[0]);
  if (Got == static_cast<ssize_t>(sizeof(ExecErrno))) {
    ::close(Data[1]);
    while (::waitpid(Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    writeStderr("Could not start pager '" + *Program +
                "': " + std::strerror(ExecErrno) +
                ". Proceeding without it.\n");
    return;
  }

  Pager.SavedOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  Pager.SavedErr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  ::dup2(Data[1], STDOUT_FILENO);
  ::dup2(Data[1], STDERR_FILENO);
  ::close(Data[1]);
  Pager.Pid = Pid;
  std::atexit(finishPager);
  sys::SetInterruptFunction(interruptedWhilePaging);
}

bool isPaging() { return Pager.Pid >= 0; }

bool outputReachesTerminal() {
  return Pager.Pid >= 0 || ::isatty(STDOUT_FILENO);
}

void finishPager() {
  if (Pager.Pid < 0)
    return;
  std::fflush(nullptr);
  // Putting the original descriptors back closes the last write end of the
  // pipe, so the pager sees the end of its input.
  releaseTerminal();
}

} // namespace talvo
