// Finding line ends in text: "\n", "\r" or both, however they pair.
#ifndef TALVO_FORMAT_LINEBREAKS_H
#define TALVO_FORMAT_LINEBREAKS_H

#include "format/text/InlineBlanks.h"

#include "llvm/ADT/StringRef.h"

#include <cstddef>

namespace talvo::format {

inline bool isLineBreak(char C) { return C == '\n' || C == '\r'; }

/// A blank within a line (`isInlineBlank`) or a line break.
inline bool isBlankOrLineBreak(char C) {
  return isInlineBlank(C) || isLineBreak(C);
}

/// The first "\r" or "\n" of \p Text at or after \p From, or npos: what
/// find_first_of("\r\n", From) answers, from two scans for one character,
/// without the character set that find_first_of builds on every call.
inline size_t findLineBreak(llvm::StringRef Text, size_t From = 0) {
  size_t NewLine = Text.find('\n', From);
  size_t Return = Text.slice(From, NewLine).find('\r');
  return Return == llvm::StringRef::npos ? NewLine : From + Return;
}

} // namespace talvo::format

#endif
