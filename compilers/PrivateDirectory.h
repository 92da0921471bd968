// A folder in the system's temporary folder that only the user can enter,
// removed with everything in it when its owner ends.
#ifndef TALVO_COMPILERS_PRIVATEDIRECTORY_H
#define TALVO_COMPILERS_PRIVATEDIRECTORY_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"

#include <system_error>

namespace talvo {

/// Creates a new folder in the system's temporary folder, named as this
/// run's (".<Prefix>.talvo-<pid>-<6 hex>.dir", support/LeftoverFiles.h),
/// with the owner's permissions only from the moment it exists; its
/// absolute path goes to Path.
std::error_code createPrivateDirectory(llvm::StringRef Prefix,
                                       llvm::SmallVectorImpl<char> &Path);

/// Removes from the system's temporary folder the private folders of these
/// prefixes that killed runs left: the exact name, a folder of this
/// user's, whose process is gone. Reads the folder once.
void removeLeftoverPrivateDirectories(llvm::ArrayRef<llvm::StringRef> Prefixes);

/// The prefixes of the private folders of the compiles for vectorization
/// reports: each compile's outputs, and the modules a run's compiles share.
inline constexpr llvm::StringLiteral ReportCompileFolderPrefix = "talvo-report";
inline constexpr llvm::StringLiteral ModuleFolderPrefix = "talvo-modules";

/// The same for the folders of both prefixes.
void removeLeftoverCompileFolders();

/// A private folder made on first use and removed at destruction.
class PrivateDirectory {
public:
  explicit PrivateDirectory(llvm::StringRef Prefix) : prefix(Prefix) {}
  PrivateDirectory(const PrivateDirectory &) = delete;
  PrivateDirectory &operator=(const PrivateDirectory &) = delete;
  ~PrivateDirectory();

  /// The folder's path, created now when it does not exist yet; empty when
  /// it cannot be created.
  llvm::StringRef get();

private:
  std::string prefix;
  llvm::SmallString<128> path;
  bool tried = false;
};

} // namespace talvo

#endif
