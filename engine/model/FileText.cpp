/*
 * Decides whether a path may be read as a source, and reads its bytes whole. One status test backs
 * the message functions and the opening function: it returns an empty string for an acceptable
 * file and the reason for a refusal otherwise, so emptiness means success. Reading goes through
 * the checked open first and then holds the bytes it collects to the same limit.
 */
#include "model/FileText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zq {

namespace {

std::string kindReason(mode_t Mode) {
  if (S_ISDIR(Mode))
    return "is a directory";
  if (S_ISFIFO(Mode))
    return "is a named pipe, not a regular file";
  if (S_ISCHR(Mode))
    return "is a character device, not a regular file";
  if (S_ISBLK(Mode))
    return "is a block device, not a regular file";
  if (S_ISSOCK(Mode))
    return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string statusReason(const struct stat &St, uint64_t Limit = MaxFileSize) {
  if (!S_ISREG(St.st_mode))
    return kindReason(St.st_mode);
  // The limit is inclusive: a file of exactly Limit bytes passes.
  if (static_cast<uint64_t>(St.st_size) > Limit)
    return "is too large: " + std::to_string(St.st_size) + " bytes, more than the limit of " +
           std::to_string(Limit);
  return {};
}

} // namespace

std::string unreadableReason(const std::string &Path) {
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0)
    return std::strerror(errno);
  return statusReason(St);
}

std::string unreadableSourceMessage(const std::string &Path) {
  struct stat St;
  if (::stat(Path.c_str(), &St) != 0)
    return "cannot read '" + Path + "'";
  std::string Why = statusReason(St);
  return Why.empty() ? Why : "cannot read '" + Path + "': " + Why;
}

// Checks the path before the open, so that a pipe or device found there is not opened at all, and
// the descriptor after it, since the path may name another file by then. On success the caller
// must close the descriptor; on failure Size is left unset.
int openRegularFile(const std::string &Path, std::string &Why, uint64_t &Size,
                    uint64_t Limit) {
  struct stat Before;
  if (::stat(Path.c_str(), &Before) != 0) {
    Why = std::strerror(errno);
    return -1;
  }
  if (!(Why = statusReason(Before, Limit)).empty())
    return -1;
  // Without O_NONBLOCK, opening a named pipe for reading would wait until a writer came.
  int FD = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (FD < 0) {
    Why = std::strerror(errno);
    return -1;
  }
  struct stat St;
  if (::fstat(FD, &St) != 0 || !(Why = statusReason(St, Limit)).empty()) {
    // The first check left the reason empty, so it is still empty here only when fstat itself
    // failed. errno is read before close, which could change it.
    if (Why.empty())
      Why = std::strerror(errno);
    ::close(FD);
    return -1;
  }
  // Regular files never block; reads go on in the ordinary blocking mode.
  ::fcntl(FD, F_SETFL, ::fcntl(FD, F_GETFL) & ~O_NONBLOCK);
  Size = static_cast<uint64_t>(St.st_size);
  return FD;
}

std::optional<std::string> readFileText(const std::string &Path, std::string *Why,
                                        uint64_t Limit) {
  std::string Reason;
  uint64_t Size = 0;
  int FD = openRegularFile(Path, Reason, Size, Limit);
  if (FD < 0) {
    if (Why)
      *Why = std::move(Reason);
    return std::nullopt;
  }
  std::string Text;
  // The size is only a hint for the allocation; the loop reads until end of file.
  Text.reserve(Size);
  char Buf[1 << 16];
  for (;;) {
    ssize_t N = ::read(FD, Buf, sizeof(Buf));
    if (N < 0 && errno == EINTR)
      continue;
    if (N < 0) {
      if (Why)
        *Why = std::strerror(errno);
      ::close(FD);
      return std::nullopt;
    }
    if (N == 0)
      break;
    // A file that grows while it is read stops at the limit all the same.
    if (Text.size() + static_cast<size_t>(N) > Limit) {
      if (Why)
        *Why = "is too large: more than the limit of " + std::to_string(Limit) + " bytes";
      ::close(FD);
      return std::nullopt;
    }
    Text.append(Buf, static_cast<size_t>(N));
  }
  ::close(FD);
  return Text;
}

} // namespace zq
