// The root of the version-controlled tree that holds a file.
#ifndef TALVO_SUPPORT_VERSIONCONTROLROOT_H
#define TALVO_SUPPORT_VERSIONCONTROLROOT_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo {

/// The nearest folder above the absolute Path that holds a ".git" entry (a
/// folder, or the file of a linked work tree), or nothing.
std::optional<std::string> findVersionControlRoot(llvm::StringRef Path);

/// The root of the one version-controlled tree that holds every absolute
/// path of Paths; nothing when one lies outside any tree, or the paths lie
/// in different trees.
std::optional<std::string>
findCommonVersionControlRoot(llvm::ArrayRef<std::string> Paths);

} // namespace talvo

#endif
