// Character literals and inline comments in the statements of fixed-form
// lines.
#ifndef TALVO_FORMAT_FIXEDFORMLITERALS_H
#define TALVO_FORMAT_FIXEDFORMLITERALS_H

#include "llvm/ADT/StringRef.h"

#include <cstddef>
#include <optional>

namespace talvo::format {

/// The "!" that starts the inline comment, outside character literals;
/// \p OpenQuote: the quote of a literal that the text starts inside of.
std::optional<size_t> findInlineComment(llvm::StringRef Text,
                                        char OpenQuote = 0);
/// A character literal is still open at the end of \p Text.
bool endsInOpenString(llvm::StringRef Text);
/// The quote of the literal still open at the end of the code of \p Text
/// (before its inline comment), or 0; \p OpenQuote as above.
char findOpenQuoteAtEnd(llvm::StringRef Text, char OpenQuote);

} // namespace talvo::format

#endif
