// The records of the formatter's text model: kinds of formatting issues with
// their messages, the detected issue, the pending edit, the order in which
// pending edits are kept and the rule that decides when two edits overlap.
#ifndef TALVO_FORMAT_EDITRECORDS_H
#define TALVO_FORMAT_EDITRECORDS_H

#include "format/edits/EditText.h"
#include "format/edits/IssueHandleList.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>
#include <limits>

namespace talvo::format {

enum class EditKind : uint8_t {
  MisalignedAmpersand = 0,
  IdentifierCasing = 1,
  KeywordCasing = 2,
  ColumnLimitExceeded = 3,
  ModernizingComment = 4,
  ContinuationLine = 5,
  MissingDoubleColon = 6,
  EndStatementSeparation = 7,
  AddingEndStatementTokens = 8,
  RemovingEndStatementTokens = 9,
  ConsecutiveWhitespace = 10,
  ConsecutiveEmptyLines = 11,
  TrailingWhitespace = 12,
  FixedFormLabelMisaligned = 13,
  InconsistentEndOfLine = 14,
  IndentationMismatch = 15,
  MissingKindKeyword = 16,
  OptionalKindKeyword = 17,
  MissingEmptyLines = 18,
  OperatorsNotAligned = 19,
  RemovingSemicolon = 20,
  MultipleStatementsPerLine = 21,
  OperatorSpacing = 22,
  TextualOperator = 23,
  UndoCommentModernization = 24,
  UndoContinuationAmpersand = 25,
  UndoDirectiveAmpersand = 26,
  UndoFixedFormTranslation = 27,
  UndoCommentedPreprocessorDirective = 28,
};

/// The message printed after an issue's position.
llvm::StringRef getEditKindMessage(EditKind Kind);

/// Kinds whose transactions register no issue.
inline bool registersIssue(EditKind Kind) {
  return Kind != EditKind::MisalignedAmpersand &&
         Kind != EditKind::ContinuationLine;
}

/// One detected issue; 1-based line and column (bytes).
struct FormatIssue {
  uint32_t line = 0;
  uint32_t column = 0;
  EditKind kind = EditKind::MisalignedAmpersand;
};

inline constexpr uint32_t NotCounted = std::numeric_limits<uint32_t>::max();

/// One pending change: [begin, end) of the unedited text becomes `text`.
/// A large file holds hundreds of thousands of them: an edit seldom carries
/// more than two issues, and its text seldom more than a few blanks, and
/// both stay inside the edit then. Offsets take 32 bits, as the parser's
/// do: no source over 1 GiB is read, and conversion does not quadruple one.
struct TextEdit {
  IssueHandleList issues;
  EditKind kind = EditKind::MisalignedAmpersand;
  uint32_t begin = 0;
  uint32_t end = 0;
  EditText text;
  /// The line breaks in [begin, end) of the unedited text, once the edit
  /// is in a list.
  uint32_t sourceBreaks = NotCounted;

  /// The line breaks in the text.
  uint32_t textBreaks() const { return text.lineBreaks(); }

  bool operator==(const TextEdit &Other) const {
    return kind == Other.kind && begin == Other.begin && end == Other.end &&
           text == Other.text;
  }
  bool operator!=(const TextEdit &Other) const { return !(*this == Other); }
};

static_assert(sizeof(TextEdit) <= 40, "an edit stays small");

/// The edit order: true when A comes before B. Inline, as every insertion
/// of an edit searches the list with it.
inline bool comesBefore(const TextEdit &A, const TextEdit &B) {
  if (A.begin != B.begin)
    return A.begin < B.begin;
  if (A.begin == A.end && B.begin == B.end)
    return B.kind == EditKind::MissingEmptyLines &&
           A.kind != EditKind::MissingEmptyLines;
  return A.end < B.end;
}

/// Two byte ranges overlap; a zero-width range touching the other range's
/// begin or end does not overlap it.
inline bool rangesOverlap(uint64_t Begin1, uint64_t End1, uint64_t Begin2,
                          uint64_t End2) {
  if (!(Begin2 < End1 && Begin1 < End2))
    return false;
  // A zero-width range only overlaps when it lies strictly inside the other.
  if (Begin1 == End1)
    return Begin1 != Begin2 && Begin1 != End2;
  if (Begin2 == End2)
    return Begin2 != Begin1 && Begin2 != End1;
  return true;
}

inline bool editsOverlap(const TextEdit &A, const TextEdit &B) {
  return rangesOverlap(A.begin, A.end, B.begin, B.end);
}

} // namespace talvo::format

#endif
