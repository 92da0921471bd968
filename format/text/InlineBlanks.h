// The blanks that separate tokens within a line.
#ifndef TALVO_FORMAT_INLINEBLANKS_H
#define TALVO_FORMAT_INLINEBLANKS_H

#include "llvm/ADT/StringRef.h"

namespace talvo::format {

/// Blank, tab, vertical tab and form feed: compilers read each as a blank
/// inside a line, and none of them ends it.
inline constexpr llvm::StringLiteral InlineBlanks = " \t\v\f";

inline bool isInlineBlank(char C) {
  return C == ' ' || C == '\t' || C == '\v' || C == '\f';
}

} // namespace talvo::format

#endif
