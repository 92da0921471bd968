// Matching parentheses in a statement's text, past the character literals
// inside them.
#ifndef TALVO_FORMAT_PARENTHESES_H
#define TALVO_FORMAT_PARENTHESES_H

#include "llvm/ADT/StringRef.h"

#include <optional>

namespace talvo::format {

/// The end of the parenthesised text that starts at the "(" at \p Open of
/// \p Code, past its ")", skipping what quotes enclose; none when it does not
/// close in \p Code.
inline std::optional<size_t> findParenthesisEnd(llvm::StringRef Code, size_t Open) {
  unsigned Depth = 0;
  char Quote = 0;
  for (size_t I = Open; I < Code.size(); ++I) {
    char C = Code[I];
    if (Quote) {
      if (C == Quote)
        Quote = 0;
    } else if (C == '\'' || C == '"') {
      Quote = C;
    } else if (C == '(') {
      ++Depth;
    } else if (C == ')' && --Depth == 0) {
      return I + 1;
    }
  }
  return std::nullopt;
}

} // namespace talvo::format

#endif
