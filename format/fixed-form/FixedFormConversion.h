// Turning fixed-form source (and source with preprocessor groups the style
// ignores) into text the free-form grammar parses, with the column of every
// statement character kept, and the undo edits that bring the written text
// back to the source layout.
#ifndef TALVO_FORMAT_FIXEDFORMCONVERSION_H
#define TALVO_FORMAT_FIXEDFORMCONVERSION_H

#include "format/edits/EditRecords.h"
#include "format/tree/SyntaxTreeAnalysis.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/Support/MemoryBuffer.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talvo::format {

struct StyleConfig;

struct ConversionOptions {
  uint32_t columnLimit = 0;
  /// `columnLimit` is not 0.
  bool columnLimitSet = false;
  std::vector<std::string> commentDirectivePrefixes;
  std::vector<std::string> disabledDirectivePrefixes;
  /// Extended regular expressions over the names of #ifdef and #ifndef.
  std::vector<std::string> ignoredDirectives;
  bool fixedForm = false;
  /// The conditional directive lines and every branch after the first of
  /// each conditional become comments that are written back as they were
  /// and never formatted: the parse sees one configuration of the code,
  /// whatever the branches open or close.
  bool hideAlternativeBranches = false;
  /// With `hideAlternativeBranches`: the 1-based numbers, sorted, of the
  /// lines that open a conditional whose branches are all hidden, the first
  /// too, from that line to its #endif.
  std::vector<uint32_t> hiddenGroups;
  /// With `hideAlternativeBranches`: pairs, sorted, of the line that opens
  /// a conditional and the line of its #elif or #else whose branch is seen
  /// in place of the first.
  std::vector<std::pair<uint32_t, uint32_t>> shownBranches;

  static ConversionOptions fromStyle(const StyleConfig &Style);
};

enum class SourceLineKind : uint32_t {
  Comment = 0,
  DirectiveComment = 1,
  Blank = 2,
  IfdefDirective = 3,
  IfndefDirective = 4,
  ElseDirective = 5,
  EndifDirective = 6,
  OtherDirective = 7,
  Code = 8,
  Debug = 9
};

struct SourceLine {
  SourceLineKind kind = SourceLineKind::Code;
  /// The name an #ifdef or #ifndef tests.
  std::optional<llvm::StringRef> directiveName;
  /// The line without its line end.
  llvm::StringRef text;
  /// "\n", "\r\n", "\r", "\n\r", or empty for a last line without one.
  llvm::StringRef newline;
  /// The line in column layout: `text`, except for a tab-formatted line,
  /// whose label and continuation mark are spread over columns 1 to 6 and
  /// whose statement starts in column 7.
  llvm::StringRef layout;
  /// The source characters that stand for columns 1 to 6 of a tab-formatted
  /// line; empty for every other line.
  llvm::StringRef tabPrefix;
  bool inIgnoredGroup = false;
  /// A conditional directive line or a line of a later branch, hidden from
  /// the parse (ConversionOptions::hideAlternativeBranches).
  bool hidden = false;
  /// A character literal is still open at the end of the line.
  bool stringOpen = false;
  /// The quote of that literal.
  char openQuote = 0;
};

struct SourceLines {
  /// A deque: lines refer to storage of their own that must not move.
  std::deque<SourceLine> lines;
  std::deque<std::string> expandedLayouts;
  /// 1 when an #endif found no open group.
  uint32_t status = 0;
};

struct LineMapping {
  uint64_t inputBegin = 0;
  uint64_t inputEnd = 0;
  uint64_t convertedBegin = 0;
  uint64_t convertedEnd = 0;
};

struct ConvertedSource {
  std::unique_ptr<llvm::MemoryBuffer> buffer;
  std::vector<TextEdit> undoEdits;
  std::vector<SyntaxError> seedErrors;
  std::vector<LineMapping> lineMappings;
  /// Lines that hold a character literal continued over fixed-form lines,
  /// from the start of its first line to the end of its last: in fixed form
  /// the literal takes in the blanks up to the line length, so nothing on
  /// these lines may move.
  std::vector<ByteRange> protectedRanges;
  /// Some statement line has non-blank text after the column limit.
  bool beyondColumnLimit = false;
  /// 0 done; 1 preprocessor directive lines mismatching.
  uint32_t status = 0;
};

SourceLines scanSourceLines(llvm::StringRef Text,
                            const ConversionOptions &Options);

ConvertedSource convertSourceForParsing(llvm::MemoryBufferRef Source,
                                        const ConversionOptions &Options);
/// As `convertSourceForParsing`, from \p Lines, the lines of \p Source
/// that `scanSourceLines` found with \p Options.
ConvertedSource convertScannedSource(llvm::MemoryBufferRef Source,
                                     const ConversionOptions &Options,
                                     SourceLines Lines);

/// Whether a conditional directive line (#if, #ifdef, #ifndef, #elif,
/// #else, #endif) of \p Text stands between the lines of one statement: a
/// line that the next code line continues, or (free form) that ends with a
/// continuation "&". The grammar reads directive lines between statements
/// only, so such a text reads with a syntax error as long as every branch
/// is seen, and no repair of a statement's tokens takes that error away.
bool hasConditionalInsideStatement(llvm::StringRef Text,
                                   const ConversionOptions &Options);
/// The same for fixed-form text, from its lines as `scanSourceLines` found
/// them without hiding branches.
bool hasConditionalInsideStatement(const SourceLines &Lines);

/// Whether a branch of a conditional of \p Text holds an ELSE clause of an
/// IF construct, or the end of an IF or SELECT construct, that it did not
/// open ("#ifdef X" before "else if (a) then"): the grammar reads such a
/// branch as statements inside one block, so the text reads with a syntax
/// error as long as every branch is seen.
bool hasConditionalAcrossClauses(llvm::StringRef Text,
                                 const ConversionOptions &Options);
/// The same for fixed-form text, from its lines as `scanSourceLines` found
/// them without hiding branches.
bool hasConditionalAcrossClauses(const SourceLines &Lines,
                                 const ConversionOptions &Options);

/// Sets the hidden groups and shown branches of \p Options for the
/// configuration of \p Text in which every conditional takes its last
/// branch: that of its #else, or none when it has no #else.
void findLastBranches(llvm::StringRef Text, ConversionOptions &Options);

/// For each line of \p Text (index 0 for line 1): the 1-based number of the
/// line that opens the innermost conditional whose branches hold it, 0 for
/// a line outside every conditional, or `NeutralLine` for a preprocessor
/// directive, comment or blank line, which holds no statement.
constexpr uint32_t NeutralLine = UINT32_MAX;
std::vector<uint32_t>
findEnclosingConditionals(llvm::StringRef Text,
                          const ConversionOptions &Options);

/// The first and last line (1-based) of the fixed-form statement that
/// line \p Line belongs to, its continuation lines included.
std::pair<uint32_t, uint32_t>
findStatementLines(llvm::StringRef Text, uint32_t Line,
                   const ConversionOptions &Options);
/// The statements of several lines, in one scan of \p Text.
std::vector<std::pair<uint32_t, uint32_t>>
findStatementLines(llvm::StringRef Text, llvm::ArrayRef<uint32_t> Lines,
                   const ConversionOptions &Options);

/// The "!" that starts the inline comment, outside character literals;
/// \p OpenQuote: the quote of a literal that the text starts inside of.
std::optional<size_t> findInlineComment(llvm::StringRef Text,
                                        char OpenQuote = 0);
/// A character literal is still open at the end of \p Text.
bool endsInOpenString(llvm::StringRef Text);
/// The quote of the literal still open at the end of the code of \p Text
/// (before its inline comment), or 0; \p OpenQuote as above.
char findOpenQuoteAtEnd(llvm::StringRef Text, char OpenQuote);
/// Code that may hold a Hollerith constant (a count, "H", then any
/// characters): its blanks may be data.
bool mayHoldHollerith(llvm::StringRef Code);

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

/// An offset of the converted text as an offset of the source text.
uint64_t mapConvertedOffset(uint64_t Offset,
                            llvm::ArrayRef<LineMapping> Mappings);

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
