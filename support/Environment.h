// Environment variables, host and user.
#ifndef TALVO_SUPPORT_ENVIRONMENT_H
#define TALVO_SUPPORT_ENVIRONMENT_H

#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo {

/// True when the variable is set to a non-empty value.
bool isEnvVarSet(llvm::StringRef Name);

/// The value of Name when it is set (an empty value counts as set);
/// otherwise the value of Fallback when a fallback name is given.
std::optional<std::string> getEnv(llvm::StringRef Name,
                                  llvm::StringRef Fallback = {});

/// Sets or overwrites the variable for this process and its children.
/// Returns true when setting failed.
bool setEnv(llvm::StringRef Name, llvm::StringRef Value);

/// The host name; HOSTNAME or COMPUTERNAME when the system cannot tell.
std::optional<std::string> getHostName();

/// The login name of the effective user.
std::optional<std::string> getUserName();

} // namespace talvo

#endif
