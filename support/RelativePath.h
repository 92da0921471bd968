// Paths made absolute against, or relative to, a base directory.
#ifndef TALVO_SUPPORT_RELATIVEPATH_H
#define TALVO_SUPPORT_RELATIVEPATH_H

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <system_error>

namespace talvo {

/// Makes Path absolute against Base (the working directory when Base is
/// empty). "." and ".." stay. On error Path is unchanged.
std::error_code makeAbsoluteAgainst(llvm::SmallVectorImpl<char> &Path,
                                    llvm::StringRef Base);

/// Rewrites Path relative to Base (the working directory when Base is
/// empty), with ".." steps where needed; "." when Path is Base itself.
/// On error Path is unchanged.
std::error_code makeRelativePath(llvm::SmallVectorImpl<char> &Path,
                                 llvm::StringRef Base);

} // namespace talvo

#endif
