// A folder in the system's temporary folder that only the user can enter,
// removed with everything in it when its owner ends.
#ifndef TALVO_COMPILERS_PRIVATEDIRECTORY_H
#define TALVO_COMPILERS_PRIVATEDIRECTORY_H

#include "llvm/ADT/SmallString.h"
#include "llvm/ADT/StringRef.h"

#include <system_error>

namespace talvo {

/// Creates a new folder named Prefix, "-" and six random characters in the
/// system's temporary folder, with the owner's permissions only from the
/// moment it exists; its absolute path goes to Path.
std::error_code createPrivateDirectory(llvm::StringRef Prefix,
                                       llvm::SmallVectorImpl<char> &Path);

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
