// String and character literals of C source text, skipped by the scans
// that read the text before or beside the compiler.
#ifndef ZQ_FRONTEND_C_CLITERALS_H
#define ZQ_FRONTEND_C_CLITERALS_H

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace zq {

/// The offset just past the literal whose opening quote ('"' or '\'') is
/// Text[Open]: past its closing quote, backslash escapes skipped. A literal
/// left open ends with the text, or with StopAtLineEnd past the end of its
/// line.
inline size_t cLiteralEnd(std::string_view Text, size_t Open, bool StopAtLineEnd = false) {
  char Quote = Text[Open];
  size_t I = Open + 1;
  for (; I < Text.size() && Text[I] != Quote; ++I) {
    if (StopAtLineEnd && Text[I] == '\n')
      break;
    if (Text[I] == '\\')
      ++I;
  }
  return std::min(I + 1, Text.size());
}

} // namespace zq

#endif
