// Parses of a converted fixed-form text with its statements repaired:
// statements that read with a syntax error are parsed again once a token
// split over a continuation line is whole or their insignificant blanks are
// joined (StatementRepair.h).
#ifndef TALVO_FORMAT_REPAIREDSTATEMENTSPARSE_H
#define TALVO_FORMAT_REPAIREDSTATEMENTSPARSE_H

#include "format/edits/Editor.h"
#include "format/fixed-form/FixedFormConversion.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo::format {

/// A parse of repaired statements reuses the nodes of the text's last tree,
/// which then lives as long as the new one: for a large text the memory of
/// both trees counts for more than the time saved, and the last tree goes.
inline constexpr uint64_t MaxReusedTreeTextBytes = 1024 * 1024;

/// The tree of \p Parsed, for the next parse of repaired statements to
/// reuse; none for a large text, whose tree is freed.
std::optional<Editor::ArenaTree> treeToReuse(Editor &Parsed);

/// The parse of the converted fixed-form text \p Text (named \p Name),
/// whose statements with syntax errors (\p FirstErrors, as its first parse
/// found them) are read once a token split over a continuation line is
/// whole or their insignificant blanks are joined. Each parse tries the
/// next repair of every statement that still has an error; a repair is kept
/// when its statement then parses. The repaired statements are written as
/// they stand in the source and never formatted. None when some error
/// remains. \p Work: the conversion of \p Text, moved along with it.
/// \p TextTree: the tree of that first parse, when it is kept: a parse of
/// repaired statements reuses the nodes of the last tree of the text.
std::optional<Editor> parseRepairedStatements(
    std::string Text, llvm::StringRef Name,
    llvm::ArrayRef<SyntaxError> FirstErrors, ConvertedSource Work,
    const StyleConfig &Style, FormatMessageStreams &Streams,
    const FormatCommandOptions &Options,
    std::optional<Editor::ArenaTree> TextTree);

/// Code that writes fixed-form lines of full length splits names and
/// numbers at the line length ("int_mb(k_spin+h" / "11b-1)"): the text as
/// written reads with an error in each such statement, and the parse that
/// finds them recovers from errors all through the file. The parse of
/// such a text starts with those statements repaired instead. None, and
/// \p Converted left as it was, when the text has no such split or some
/// error remains; the text as written is parsed then.
std::optional<Editor>
parseWithLineLengthSplitsWhole(const ConvertedSource &Converted,
                               const ConversionOptions &Conversion,
                               const StyleConfig &Style,
                               FormatMessageStreams &Streams,
                               const FormatCommandOptions &Options);

} // namespace talvo::format

#endif
