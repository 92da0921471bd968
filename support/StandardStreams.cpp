/*
 * Fills closed standard descriptors with /dev/null, so that a file opened later cannot land on 0,
 * 1 or 2 and receive stray output. This has to run before other files are opened. The returned
 * state lets takeStandardOutputError report output that went nowhere.
 */
#include "support/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

bool isClosed(int FD) { return ::fcntl(FD, F_GETFD) == -1 && errno == EBADF; }

} // namespace

StandardStreamState reserveStandardStreams() {
  StandardStreamState State;
  bool *Closed[] = {&State.inputClosed, &State.outputClosed, &State.errorClosed};
  for (int FD = 0; FD < 3; ++FD) {
    if (!isClosed(FD))
      continue;
    *Closed[FD] = true;
    // The lowest free descriptor is this one, the lower ones being open.
    int Null = ::open("/dev/null", FD == 0 ? O_RDONLY : O_WRONLY);
    if (Null >= 0 && Null != FD) {
      ::dup2(Null, FD);
      ::close(Null);
    }
  }
  return State;
}

std::error_code takeStandardOutputError(raw_fd_ostream &Out,
                                        const StandardStreamState &State) {
  Out.flush();
  std::error_code EC = Out.error();
  // Writes to /dev/null succeed, so lost output has to be recognised by the bytes written.
  if (!EC && State.outputClosed && Out.tell() > 0)
    EC = std::make_error_code(std::errc::bad_file_descriptor);
  // raw_fd_ostream ends the program if it is destroyed with an error still set.
  Out.clear_error();
  return EC;
}

} // namespace talvo
