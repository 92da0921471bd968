/*
 * Carries the results of a conversion over into the editor and its analysis: protected ranges
 * first, then the undo edits, which are used up on the way.
 */
#include "format/parse/ConversionEdits.h"

using namespace llvm;

namespace talvo::format {

void addConversionEdits(Editor &Result, PackedEdits &UndoEdits,
                        ArrayRef<ByteRange> ProtectedRanges,
                        const StyleConfig &Style) {
  for (const ByteRange &Range : ProtectedRanges)
    Result.getAnalysis().excludedRanges.push_back(Range);
  // Comes after the loop so that the index covers the ranges just added.
  Result.getAnalysis().indexExcludedRanges();
  UndoEdits.take([&](TextEdit &&Edit) {
    // A modernized comment that the style wants and that is in scope loses its undo edit, so the
    // new form stays in the written text. It is recorded as an issue already fixed; outside the
    // scope the edit restores the old form.
    if (Edit.kind == EditKind::UndoCommentModernization &&
        Style.ModernizeComments &&
        Result.getAnalysis().isInScope(Edit.begin, Edit.end)) {
      TextPosition At = Result.getPosition(Edit.begin);
      if (std::optional<IssueHandle> Issue =
              Result.addIssue(At, EditKind::ModernizingComment))
        Result.getAlreadyFixedIssues().insert(*Issue);
      return;
    }
    Result.addEdit(std::move(Edit));
  });
}

SmallVector<uint64_t, 4> convertedComments(ArrayRef<TextEdit> UndoEdits) {
  SmallVector<uint64_t, 4> Comments;
  for (const TextEdit &Edit : UndoEdits)
    if (Edit.kind == EditKind::UndoCommentedPreprocessorDirective)
      Comments.push_back(Edit.begin);
  return Comments;
}

} // namespace talvo::format
