/*
 * Wraps the process environment and the system's host and user lookups, giving an empty optional
 * where no value is found.
 */
#include "support/Environment.h"

#include "llvm/Support/Process.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

bool isEnvVarSet(StringRef Name) {
  std::optional<std::string> Value = getEnv(Name);
  return Value && !Value->empty();
}

std::optional<std::string> getEnv(StringRef Name, StringRef Fallback) {
  if (std::optional<std::string> Value = sys::Process::GetEnv(Name))
    return Value;
  if (!Fallback.empty())
    return sys::Process::GetEnv(Fallback);
  return std::nullopt;
}

bool setEnv(StringRef Name, StringRef Value) {
  return ::setenv(std::string(Name).c_str(), std::string(Value).c_str(),
                  /*overwrite=*/1) != 0;
}

std::optional<std::string> getHostName() {
  // The zeroed buffer and the size reduced by one keep the name terminated even when it is cut
  // short.
  char Buffer[256] = {};
  if (::gethostname(Buffer, sizeof(Buffer) - 1) == 0)
    return std::string(Buffer);
  return getEnv("HOSTNAME", "COMPUTERNAME");
}

std::optional<std::string> getUserName() {
  struct passwd Entry;
  struct passwd *Found = nullptr;
  long Size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report, so a fixed size stands in.
  std::string Storage(Size > 0 ? static_cast<size_t>(Size) : 16384, '\0');
  // A user without an entry gives result 0 with Found null, so both are tested. The entry's
  // strings lie in Storage, hence the copy on return.
  if (::getpwuid_r(::geteuid(), &Entry, Storage.data(), Storage.size(),
                   &Found) != 0 ||
      !Found)
    return std::nullopt;
  return std::string(Found->pw_name);
}

} // namespace talvo
