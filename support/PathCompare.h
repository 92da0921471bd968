// Lexical path comparison, prefix matching and absolute paths.
//
// Paths are normalised without touching the file system (beyond reading the
// working directory) and without resolving symbolic links: "." components
// vanish, ".." removes the component before it, repeated separators collapse.
#ifndef TALVO_SUPPORT_PATHCOMPARE_H
#define TALVO_SUPPORT_PATHCOMPARE_H

#include "llvm/ADT/StringRef.h"

#include <string>

namespace talvo {

enum class PathOrder { Less = 0, Equal = 1, Greater = 2 };

/// A relative path made absolute against Base (or against the working
/// directory when Base is empty), with "." and ".." removed in every case.
std::string makeAbsolutePath(llvm::StringRef Path, llvm::StringRef Base = "");

/// Whether Path is absolute with no empty, "." or ".." component and no
/// separator at its end: what makeAbsolutePath gives back unchanged.
bool isNormalAbsolutePath(llvm::StringRef Path);

/// Orders two paths after normalisation. When exactly one of them is
/// relative it is made absolute against the working directory; two relative
/// paths are compared as relative texts.
PathOrder comparePaths(llvm::StringRef First, llvm::StringRef Second);

inline bool isSamePath(llvm::StringRef First, llvm::StringRef Second) {
  return comparePaths(First, Second) == PathOrder::Equal;
}

/// True when every component of Prefix equals the component at the same
/// place of Path: "src/a" is a prefix of "src/a/b.c" but not of "src/ab.c".
bool isPathPrefix(llvm::StringRef Prefix, llvm::StringRef Path);

/// Path joined to Base when Path is relative and Base is not the same path
/// as Reference; otherwise Path unchanged.
std::string resolveAgainstDirectory(llvm::StringRef Path, llvm::StringRef Base,
                                    llvm::StringRef Reference);

} // namespace talvo

#endif
