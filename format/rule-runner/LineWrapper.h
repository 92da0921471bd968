// Laying text out against the column limit: a piece of code, a string
// literal, a comment or a directive is kept on its line, moved whole to a
// continuation line, or split over several, with the continuation markers
// that its kind and the style call for.
#ifndef TALVO_FORMAT_LINEWRAPPER_H
#define TALVO_FORMAT_LINEWRAPPER_H

#include "format/rule-runner/EditTransaction.h"

#include "llvm/ADT/SmallString.h"

#include <optional>
#include <string>

namespace talvo::format {

enum class LineWrapperKind : uint32_t {
  Code = 0,
  /// Code split inside; free-form continuation lines start with "&".
  BrokenCode = 1,
  Preprocessor = 2,
  String = 3,
  Comment = 4,
  Directive = 5
};

class LineWrapper {
public:
  /// The wrapper for text placed at \p Offset of the unedited text; none
  /// when the offset has no column in the edited text or the text is a
  /// comment whose directive prefix the style disables. \p Column, when
  /// given, is the column continuation lines are indented to.
  static std::optional<LineWrapper>
  create(PieceKind Piece, llvm::StringRef Text, uint64_t Offset,
         const BaseEditor &Editor, std::optional<uint32_t> Column = {});
  /// `create` for an offset whose edited column the caller has read as
  /// \p Start from \p Editor as it stands.
  static std::optional<LineWrapper>
  createAt(PieceKind Piece, llvm::StringRef Text, uint64_t Offset,
           const BaseEditor &Editor, uint32_t Start,
           std::optional<uint32_t> Column = {});

  /// The edited column of \p Offset in \p Editor, when the wrapper was
  /// made for that offset of that editor and no edit came since: the
  /// column it read then. None otherwise.
  std::optional<uint32_t> getKnownColumn(const BaseEditor &Editor,
                                         uint64_t Offset) const;

  /// Places \p Text for [Begin, End); answers the number of line breaks
  /// recorded. Mode 0 keeps text that fits; mode 1 always starts it on a
  /// new continuation line. When \p RecordText is clear, the text already
  /// stands at [Begin, End) and only line breaks are added.
  uint32_t placeText(EditTransaction &Transaction, uint64_t Begin,
                     uint64_t End, llvm::StringRef Text, bool FinalPiece,
                     bool RecordText, unsigned Mode);
  uint32_t placeTextWithBreaks(EditTransaction &Transaction, uint64_t Begin,
                               uint64_t End, llvm::StringRef Text,
                               bool FinalPiece, bool RecordText,
                               unsigned Mode);

  /// What ends a line broken at the edited \p Column.
  std::string endOfLineText(uint32_t Column) const;
  /// What starts the continuation line.
  std::string continuationLineStart(bool AtStart) const;

  std::string continuationMarker(bool AtStart) const;
  std::string stringCloser(bool AtStart) const;
  std::string continuationPrefix(bool AtStart) const;
  /// The columns kept free at the end of a line for what a break puts
  /// there: its continuation marker, and for a string the closing quote and
  /// concatenation operator.
  uint64_t endReserve() const;
  /// The greatest end reserve of any wrapper: " &" after a string's closing
  /// quote and " //".
  static constexpr uint64_t MaxEndReserve = 6;
  uint64_t availableWidth(bool IgnoreReserve) const;
  uint64_t continuationWidth(bool IgnoreReserve) const;

  LineWrapperKind kind = LineWrapperKind::Code;
  uint32_t startColumn = 0;
  uint64_t indentWidth = 0;
  bool skipContinuationIndent = false;
  /// `indentWidth` is already the indentation of every continuation line
  /// (a fixed-form statement's, from its nesting depth): lines broken
  /// later get no more.
  bool indentIsContinuation = false;
  llvm::SmallString<12> prefix;
  const StyleConfig *style = nullptr;

private:
  bool isFixedForm() const;
  uint64_t continuationIndent() const;

  /// Where the wrapper read its first start column: the edits it read them
  /// with, at which generation, and the offset and column.
  const EditList *ReadEdits = nullptr;
  uint64_t ReadGeneration = 0;
  uint64_t ReadOffset = 0;
  uint32_t ReadColumn = 0;
};

/// The indentation of the edited line that holds \p Offset, and whether
/// that line continues the one before it.
struct EditedLineIndentation {
  uint64_t indentation = 0;
  bool continued = false;
};
EditedLineIndentation getEditedLineIndentation(const BaseEditor &Editor,
                                               uint64_t Offset);

} // namespace talvo::format

#endif
