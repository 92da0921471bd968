// Per-user folders, the settings file config.data and the random
// identifiers of the installation and of each run.
#ifndef TALVO_CLI_USERSETTINGS_H
#define TALVO_CLI_USERSETTINGS_H

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"
#include "llvm/Support/JSON.h"
#include "llvm/Support/raw_ostream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace talvo {

/// HOME when set, else the home directory of the user database entry; none
/// when that is empty or unknown.
std::optional<std::string> getHomeDirectory();

/// The path of config.data in the configuration folder, which is created
/// (owner-only) when missing; none when there is no folder.
std::optional<std::string> getUserConfigFilePath();

/// The data folder for \p Name; not created.
std::optional<std::string> getUserDataDirectory(llvm::StringRef Name);

/// The path of config.data, or the empty path after a warning on \p Err.
llvm::SmallString<64> findUserConfigFile(llvm::StringRef Prefix,
                                         llvm::raw_ostream &Err);

/// The JSON object a file holds; the empty object for anything else.
llvm::json::Object readJsonObjectFile(llvm::StringRef Path);

/// Writes \p Settings in their stored form (two-blank indentation, sorted
/// keys, no final line end). The file is replaced whole, never half-written.
llvm::Error writeSettingsFile(llvm::StringRef Path,
                              llvm::json::Object Settings);

/// A new random UUID version 4 text, upper-case hexadecimal, 8-4-4-4-12.
llvm::SmallString<32> generateUuid();

/// Makes sure that config.data holds an InstallationUUID.
void ensureInstallationId(llvm::StringRef Prefix, llvm::raw_ostream &Err);

/// Stores settings version 2; returns the version stored before (0 when
/// none).
int64_t updateSettingsVersion();

} // namespace talvo

#endif
