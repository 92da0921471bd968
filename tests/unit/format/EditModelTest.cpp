// The edit model: edit order, overlap, merging in the editor, transactions
// and their cancellation, and the edited text.
#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedOutput.h"
#include "format/run/FormatMessageStreams.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

// Checks how edits are ordered, merged, withdrawn and written out. The record tests compare ranges
// and edits directly, while the fixture's tests record through EditTransaction, which stores edits
// and issues in the editor, and then read them back or write the edited text. A transaction used
// as a temporary leaves its edits in the editor when it ends; cancel() takes them back. Offsets
// count bytes of the fixture's text, whose first line ends in two bytes, so its second line starts
// at 7.
TextEdit edit(uint64_t Begin, uint64_t End, llvm::StringRef Text = "",
              EditKind Kind = EditKind::OperatorSpacing) {
  TextEdit E;
  E.kind = Kind;
  E.begin = Begin;
  E.end = End;
  E.text = Text;
  return E;
}

// Ranges are half-open, and one whose begin equals its end is an insertion.
struct OverlapCase {
  uint64_t B1, E1, B2, E2;
  bool Overlap;
};

TEST(EditRecords, Overlap) {
  const OverlapCase Cases[] = {
      {5, 8, 6, 6, true},   // an insertion strictly inside a range
      {5, 8, 8, 8, false},  // an insertion at the end
      {5, 8, 5, 5, false},  // an insertion at the begin
      {6, 6, 6, 6, false},  // two insertions at one offset
      {5, 8, 8, 9, false},  // adjacent removals
      {5, 8, 7, 9, true},
  };
  for (const OverlapCase &C : Cases) {
    EXPECT_EQ(rangesOverlap(C.B1, C.E1, C.B2, C.E2), C.Overlap)
        << C.B1 << ' ' << C.E1 << ' ' << C.B2 << ' ' << C.E2;
    // Overlap must not depend on which range is given first.
    EXPECT_EQ(rangesOverlap(C.B2, C.E2, C.B1, C.E1), C.Overlap);
  }
}

TEST(EditRecords, OrderAndEquality) {
  EXPECT_TRUE(comesBefore(edit(5, 8), edit(8, 8)));
  EXPECT_TRUE(comesBefore(edit(4, 4), edit(4, 6)));
  // Kind 18 goes after the other insertions at its offset.
  EXPECT_TRUE(comesBefore(edit(4, 4), edit(4, 4, "", EditKind::MissingEmptyLines)));
  // The reverse must be false as well, or the two insertions would have no fixed order.
  EXPECT_FALSE(comesBefore(edit(4, 4, "", EditKind::MissingEmptyLines), edit(4, 4)));
  TextEdit A = edit(1, 2, "x"), B = edit(1, 2, "x");
  // Equality leaves out the issues: A has none and B has one, yet they compare equal.
  B.issues.push_back(3);
  EXPECT_EQ(A, B);
}

class EditModel : public testing::Test {
protected:
  EditModel()
      : Streams("talvo", ColorMode::Never, llvm::nulls(), llvm::nulls()),
        TheEditor(nullptr, Text, "t.f90", nullptr, SyntaxTreeAnalysis(),
                  StyleConfig(StylePreset::Preserve,
                              StyleLanguage::FortranFreeForm),
                  Streams) {}

  std::string output(llvm::DenseSet<IssueHandle> *Fixed = nullptr) {
    std::string Result;
    llvm::raw_string_ostream OS(Result);
    auto Set = writeFormattedOutput(TheEditor, OS);
    if (Fixed)
      *Fixed = Set;
    return Result;
  }

  // Declared ahead of the editor because members are initialised in declaration order and the
  // editor's constructor takes both the text and the streams.
  std::string Text = "a = b\r\nif (c .lt. d) e = 1\n";
  FormatMessageStreams Streams;
  Editor TheEditor;
};

TEST_F(EditModel, Positions) {
  EXPECT_EQ(TheEditor.getPosition(0), (TextPosition{1, 1}));
  // Lines and columns count from 1: offset 11 is 4 bytes past the line start at 7, hence column 5.
  EXPECT_EQ(TheEditor.getPosition(11), (TextPosition{2, 5}));
  EXPECT_EQ(TheEditor.getLineStart(2), 7u);
  EXPECT_EQ(TheEditor.toByteRange(LineRange{2, 2}).begin, 7u);
  EXPECT_EQ(TheEditor.toByteRange(LineRange{2, 2}).end, Text.size());
  EXPECT_EQ(TheEditor.toByteRange(OffsetRange{10, std::nullopt}).end,
            Text.size());
}

TEST_F(EditModel, InsertionsAtOneOffsetKeepTheirOrder) {
  // Both insertions go in at offset 2, before the equals sign, and come out in call order. They
  // belong to one transaction, so they share one issue.
  EditTransaction(TheEditor, EditKind::MissingDoubleColon, {1, 1})
      .insert(2, "::")
      .insertSpaces(2, 1);
  EXPECT_EQ(output(), "a :: = b\r\nif (c .lt. d) e = 1\n");
  EXPECT_EQ(TheEditor.getIssues().size(), 1u);
}

TEST_F(EditModel, OverlappingEditMergesIntoStoredOne) {
  // The removal covers bytes 5 to 7 and the later replacement only byte 6, so the two become one
  // stored edit that carries both issues.
  EditTransaction(TheEditor, EditKind::RemovingSemicolon, {1, 1}).remove(5, 8);
  EditTransaction Second(TheEditor, EditKind::OperatorSpacing, {1, 7});
  Second.replace(6, 7, "x");
  ASSERT_EQ(TheEditor.edits().size(), 1u);
  EXPECT_EQ(TheEditor.edits()[0].issues.size(), 2u);
  // The merged edit is not the second transaction's: cancelling it only
  // withdraws its issue.
  Second.cancel();
  EXPECT_EQ(TheEditor.edits().size(), 1u);
  EXPECT_EQ(TheEditor.getIssues().size(), 1u);
}

TEST_F(EditModel, WhitespaceEditGivesWayToNewerEdit) {
  // The two edits share byte 13. The whitespace edit drops out and only the replacement is stored,
  // yet the issues of both count as fixed.
  EditTransaction(TheEditor, EditKind::TrailingWhitespace, {1, 1}).remove(10, 14);
  EditTransaction(TheEditor, EditKind::TextualOperator, {2, 7})
      .replace(13, 17, "<");
  ASSERT_EQ(TheEditor.edits().size(), 1u);
  EXPECT_EQ(TheEditor.edits()[0].text, "<");
  llvm::DenseSet<IssueHandle> Fixed;
  output(&Fixed);
  EXPECT_EQ(Fixed.size(), 2u);
}

TEST_F(EditModel, CancelWithdrawsIssueAndEdits) {
  // This edit belongs to another transaction and has to survive the cancel below.
  EditTransaction(TheEditor, EditKind::TextualOperator, {2, 7})
      .replace(13, 17, "<");
  EditTransaction T(TheEditor, EditKind::OperatorSpacing, {1, 1});
  // Edits need not be recorded in text order: offset 0 comes last here. Three edits plus the one
  // above make four.
  T.insert(1, " ").remove(2, 3).insert(0, "!");
  EXPECT_EQ(TheEditor.edits().size(), 4u);
  T.cancel();
  EXPECT_EQ(TheEditor.edits().size(), 1u);
  EXPECT_EQ(TheEditor.getIssues().size(), 1u);
  EXPECT_EQ(output(), "a = b\r\nif (c < d) e = 1\n");
}

TEST_F(EditModel, SilentKindsRegisterNoIssue) {
  EditTransaction(TheEditor, EditKind::ContinuationLine, {1, 1}).insert(1, "x");
  EXPECT_TRUE(TheEditor.getIssues().empty());
  EXPECT_TRUE(TheEditor.edits()[0].issues.empty());
  // An insertion overlaps a range it lies strictly inside, not one it
  // touches.
  EXPECT_TRUE(TheEditor.isRangeEdited(0, 2));
  EXPECT_FALSE(TheEditor.isRangeEdited(1, 3));
}

} // namespace
} // namespace talvo::format
