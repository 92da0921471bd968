// Questions about the edited text: lines, columns, line breaks between two
// places and deleted offsets, answered from the pending edits.
#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedOutput.h"
#include "format/edits/EditedText.h"
#include "format/run/FormatMessageStreams.h"
#include "format/edits/WrappedEditor.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

class EditedText : public testing::Test {
protected:
  EditedText()
      : Streams("talvo", ColorMode::Never, llvm::nulls(), llvm::nulls()),
        TheEditor(nullptr, Text, "t.f90", nullptr, SyntaxTreeAnalysis(),
                  StyleConfig(StylePreset::Preserve,
                              StyleLanguage::FortranFreeForm),
                  Streams) {}

  void record(uint64_t Begin, uint64_t End, llvm::StringRef New,
              EditKind Kind = EditKind::OperatorSpacing) {
    EditTransaction(TheEditor, Kind, TheEditor.getPosition(Begin))
        .replace(Begin, End, New);
  }

  // Lines start at 0, 10 and 20.
  std::string Text = "abc = 1.0\nx = y + z\nend\n";
  FormatMessageStreams Streams;
  Editor TheEditor;
};

TEST_F(EditedText, WithoutEditsThePlacesStay) {
  EXPECT_EQ(getEditedLine(TheEditor, 14), 2u);
  EXPECT_EQ(getEditedColumn(TheEditor, 14), 5u);
  EXPECT_EQ(breaksLineBetween(TheEditor, 1, 14), true);
  EXPECT_EQ(breaksLineBetween(TheEditor, 11, 14), false);
  EXPECT_EQ(breaksLineBetween(TheEditor, 14, 14), false);
  EXPECT_EQ(breaksLineBetween(TheEditor, 14, 1), std::nullopt);
}

TEST_F(EditedText, InsertedLineBreakMovesTheRestOfTheLine) {
  record(20, 20, "\n  ");
  EXPECT_EQ(getEditedLine(TheEditor, 22), 4u);
  EXPECT_EQ(getEditedColumn(TheEditor, 22), 5u);
  // What is inserted at an offset comes before it.
  EXPECT_EQ(getEditedColumn(TheEditor, 20), 3u);
  EXPECT_EQ(getEditedLine(TheEditor, 10), 2u);
  EXPECT_EQ(getEditedColumn(TheEditor, 10), 1u);
  EXPECT_EQ(breaksLineBetween(TheEditor, 18, 19), false);
  EXPECT_EQ(breaksLineBetween(TheEditor, 20, 21), false);
  EXPECT_EQ(breaksLineBetween(TheEditor, 20, 22), false);
}

TEST_F(EditedText, RemovalHidesItsInsideAndShiftsWhatFollows) {
  record(1, 3, "");
  EXPECT_EQ(getEditedColumn(TheEditor, 2), std::nullopt);
  EXPECT_EQ(getEditedLine(TheEditor, 2), std::nullopt);
  EXPECT_EQ(getEditedColumn(TheEditor, 1), 2u);
  EXPECT_EQ(getEditedColumn(TheEditor, 3), 2u);
  EXPECT_TRUE(isOffsetDeleted(TheEditor, 1));
  EXPECT_TRUE(isOffsetDeleted(TheEditor, 3));
  EXPECT_FALSE(isOffsetDeleted(TheEditor, 4));
}

TEST_F(EditedText, CasingKeepsPlaces) {
  record(0, 3, "ABC", EditKind::IdentifierCasing);
  record(14, 15, "Y");
  EXPECT_EQ(getEditedLine(TheEditor, 1), 1u);
  EXPECT_EQ(getEditedColumn(TheEditor, 4), 5u);
  EXPECT_FALSE(isOffsetDeleted(TheEditor, 14));
}

TEST_F(EditedText, JoinedLinesContinueTheEarlierLine) {
  record(9, 10, " ");
  EXPECT_EQ(getEditedLine(TheEditor, 10), 1u);
  EXPECT_EQ(getEditedColumn(TheEditor, 10), 11u);
  EXPECT_EQ(getEditedColumn(TheEditor, 14), 15u);
  EXPECT_EQ(breaksLineBetween(TheEditor, 1, 14), false);
  EXPECT_EQ(breaksLineBetween(TheEditor, 1, 21), true);
}

TEST_F(EditedText, ScratchModelAddsItsEditsWithoutTouchingTheEditor) {
  record(0, 3, "abcd");
  record(10, 10, " ");
  record(20, 20, "  ");
  WrappedEditor Scratch(TheEditor, 0, TheEditor.getText().size());
  EditTransaction(Scratch, EditKind::ContinuationLine, {2, 5})
      .record(14, 14, "&\n");
  EditTransaction(Scratch, EditKind::ContinuationLine, {3, 4})
      .record(23, 23, "\n");
  EXPECT_EQ(Scratch.edits().size(), 5u);
  EXPECT_EQ(Scratch.ownEdits().size(), 2u);
  EXPECT_EQ(TheEditor.edits().size(), 3u);
  EXPECT_EQ(Scratch.getPosition(14), TheEditor.getPosition(14));
  EXPECT_EQ(getEditedLine(Scratch, 16), 3u);
  EXPECT_EQ(getEditedColumn(Scratch, 14), 1u);
  EXPECT_EQ(getEditedLine(TheEditor, 16), 2u);
  // A trial registers no issue.
  EXPECT_EQ(Scratch.addIssue({1, 1}, EditKind::OperatorSpacing), std::nullopt);
}

TEST(LineBreaks, PairsCountOnce) {
  EXPECT_EQ(countLineBreaks("a\r\nb\n\rc\rd\n\ne"), 5u);
  EXPECT_EQ(countLineBreaks("no break"), 0u);
}

TEST_F(EditedText, OutputLinesMapBackToTheLinesTheyCameFrom) {
  // Line 1 is broken twice; line 2 loses a blank.
  record(3, 4, "\n  ");
  record(5, 6, "\n  ");
  record(11, 12, "");
  EXPECT_EQ(findOriginalLine(TheEditor, 1), 1u);
  EXPECT_EQ(findOriginalLine(TheEditor, 2), 1u);
  EXPECT_EQ(findOriginalLine(TheEditor, 3), 1u);
  EXPECT_EQ(findOriginalLine(TheEditor, 4), 2u);
  EXPECT_EQ(findOriginalLine(TheEditor, 5), 3u);
}

TEST_F(EditedText, ModelAfterABreakSeesTheColumnsOfTheFullModel) {
  // A break inserted in line 2 answers the same in a model that copies only
  // the edits from the break on.
  record(10, 10, "  ");
  record(13, 14, "");
  WrappedEditor Full(TheEditor, 14, 19);
  WrappedEditor Narrow = WrappedEditor::fromLineBreak(TheEditor, 15, 19);
  for (WrappedEditor *Model : {&Full, &Narrow}) {
    EditTransaction(*Model, EditKind::ContinuationLine, Model->getPosition(15))
        .replace(15, 16, " &\n    ");
    EXPECT_EQ(getEditedColumn(*Model, 16), 5u);
    EXPECT_EQ(getEditedColumn(*Model, 18), 7u);
  }
}

TEST(ScratchModel, CopiesTheEditsNearItsPlaceHoweverManyLinesEndInOne) {
  // Every line but the last ends in a continuation marker that an edit
  // takes away; the second line's is replaced by a blank with the break
  // after it, which joins the second line to the third. Lines start at 0,
  // 7, 14, 21 and 28.
  std::string Text = "a = 1&\nb = 2&\nc = 3&\nd = 4&\ne = 5\n";
  FormatMessageStreams Streams("talvo", ColorMode::Never, llvm::nulls(),
                               llvm::nulls());
  Editor TheEditor(nullptr, Text, "t.f90", nullptr, SyntaxTreeAnalysis(),
                   StyleConfig(StylePreset::Preserve,
                               StyleLanguage::FortranFreeForm),
                   Streams);
  auto Record = [&](uint64_t Begin, uint64_t End, llvm::StringRef New) {
    EditTransaction(TheEditor, EditKind::OperatorSpacing,
                    TheEditor.getPosition(Begin))
        .replace(Begin, End, New);
  };
  Record(5, 6, "");
  Record(12, 14, " ");
  Record(19, 20, "");
  Record(26, 27, "");
  struct Case {
    uint64_t place;
    size_t copied;
  };
  // A place on the fourth line looks back over the third line, joined to
  // the second, and at the end of the first; one on the fifth line looks
  // back over the fourth and at the end of the third, and no further.
  for (Case C : {Case{24, 4}, Case{31, 2}}) {
    WrappedEditor Model(TheEditor, C.place, C.place + 2);
    EXPECT_EQ(Model.edits().size(), C.copied) << C.place;
    for (uint64_t At = C.place; At <= C.place + 2; ++At) {
      EXPECT_EQ(getEditedColumn(Model, At), getEditedColumn(TheEditor, At));
      EditedLineHead Narrow = getEditedLineHead(Model, At);
      EditedLineHead Full = getEditedLineHead(TheEditor, At);
      EXPECT_EQ(Narrow.head, Full.head) << At;
      EXPECT_EQ(Narrow.beforeBreak, Full.beforeBreak) << At;
      EXPECT_EQ(Narrow.firstLine, Full.firstLine) << At;
    }
  }
}

} // namespace
} // namespace talvo::format
