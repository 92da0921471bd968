// Checks of the formatted text of a fixed-form file against the line
// length, the statements its lines belong to, and the blanks that end its
// statements.
#ifndef TALVO_FORMAT_WRITTENLINECHECKS_H
#define TALVO_FORMAT_WRITTENLINECHECKS_H

#include "format/fixed-form/SourceLines.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace talvo::format {

/// The first and last line (1-based) of the fixed-form statement that
/// line \p Line belongs to, its continuation lines included.
std::pair<uint32_t, uint32_t>
findStatementLines(llvm::StringRef Text, uint32_t Line,
                   const ConversionOptions &Options);
/// The statements of several lines, in one scan of \p Text.
std::vector<std::pair<uint32_t, uint32_t>>
findStatementLines(llvm::StringRef Text, llvm::ArrayRef<uint32_t> Lines,
                   const ConversionOptions &Options);

/// \p Text without the blanks that end its statement lines, where they
/// are insignificant: lines inside a character literal or a Hollerith
/// constant that reaches the line end keep theirs.
std::string removeTrailingStatementBlanks(llvm::StringRef Text,
                                          const ConversionOptions &Options);

/// removeTrailingStatementBlanks on \p Formatted, in place, and then
/// findLinesBeyondColumnLimit on the result, from one scan of the lines.
/// With \p OnlyNewLines, a line that stands in \p Source as it is keeps
/// its blanks: only lines the formatter wrote lose them.
std::vector<uint32_t>
removeTrailingStatementBlanksAndFindLinesBeyond(std::string &Formatted,
                                                llvm::StringRef Source,
                                                const ConversionOptions &Options,
                                                bool OnlyNewLines = false);

/// The 1-based number of the first statement line of the fixed-form text
/// \p Formatted that has code after the column limit, where the text past
/// the limit is neither blank nor a comment nor a line copied unchanged
/// from \p Source; none when every line keeps its code within the limit.
std::optional<uint32_t>
findCodeBeyondColumnLimit(llvm::StringRef Formatted, llvm::StringRef Source,
                          const ConversionOptions &Options);
/// Every such line, in order, in one scan.
std::vector<uint32_t>
findLinesBeyondColumnLimit(llvm::StringRef Formatted, llvm::StringRef Source,
                           const ConversionOptions &Options);

} // namespace talvo::format

#endif
