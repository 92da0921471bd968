// Files a project keeps away from the formatter: the patterns of the
// nearest ".talvo-format-ignore" and the path globs they are written in.
#ifndef TALVO_FORMAT_IGNOREFILE_H
#define TALVO_FORMAT_IGNOREFILE_H

#include "llvm/ADT/StringRef.h"

namespace talvo::format {

/// True when the regular file \p Path is to be skipped: a pattern of the
/// nearest ignore file in its folder or above matches it, or a negated one
/// does not. Patterns are relative to the ignore file's folder unless they
/// start with "/". Remembers the last folder's patterns; call it from one
/// thread only.
bool isPathIgnored(llvm::StringRef Path);

/// Whether the whole \p Path matches the whole \p Pattern: "?" and "*" stay
/// within one path component, "**" as a whole component crosses them,
/// "[a-z]" and "[!a-z]" are character sets, and "\" escapes.
bool matchGlob(llvm::StringRef Pattern, llvm::StringRef Path);

} // namespace talvo::format

#endif
