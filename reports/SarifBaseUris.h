// The base directories of a SARIF log and the URIs of reported files
// relative to them.
#ifndef TALVO_REPORTS_SARIFBASEURIS_H
#define TALVO_REPORTS_SARIFBASEURIS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvo {

/// One entry of "originalUriBaseIds".
struct SarifBase {
  /// Absolute directory path, without a trailing separator except for "/".
  std::string directory;
  /// "SRCROOT0", "SRCROOT1", ... in the order the bases are made.
  std::string name;
};

using SarifBaseList = llvm::SmallVector<SarifBase, 1>;

/// The deepest directory holding every path of each root: one base per
/// root (one in all on POSIX). A file is never a base. Paths are absolute
/// and free of "." and "..".
SarifBaseList collectSarifBaseUris(llvm::ArrayRef<std::string> Paths);

/// The base whose directory holds Path, component by component, and Path's
/// rest as a percent-encoded relative reference ("sub/b%20c.c"); nothing
/// when no base holds it.
std::optional<std::pair<std::string, const SarifBase *>>
findSarifBase(llvm::ArrayRef<SarifBase> Bases, llvm::StringRef Path);

/// Path with every byte but letters, digits, "-", ".", "_", "~" and "/"
/// written as "%XX".
std::string percentEncodePath(llvm::StringRef Path);

/// The absolute "file:" URI of an absolute path; with IsDirectory, ending
/// in "/" as base URIs must.
std::string makeFileUri(llvm::StringRef Path, bool IsDirectory);

} // namespace talvo

#endif
