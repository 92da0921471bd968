// Line layout: positions in the edited text, and the line wrapper that
// breaks code, strings and comments at the column limit.
#include "format/rule-runner/EditTransaction.h"
#include "format/edits/EditedOutput.h"
#include "format/edits/EditedText.h"
#include "format/run/FormatMessageStreams.h"
#include "format/rule-runner/LineWrapper.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

class LineLayout : public testing::Test {
protected:
  Editor &editor(std::string Source, uint32_t Limit,
                 StyleLanguage Language = StyleLanguage::FortranFreeForm) {
    Text = std::move(Source);
    StyleConfig Style(StylePreset::Talvo, Language);
    Style.ColumnLimit = Limit;
    TheEditor.emplace(nullptr, Text, "t.f90", nullptr, SyntaxTreeAnalysis(),
                      Style, Streams);
    return *TheEditor;
  }

  std::string output() {
    std::string Result;
    llvm::raw_string_ostream OS(Result);
    writeFormattedOutput(*TheEditor, OS);
    return Result;
  }

  std::string Text;
  FormatMessageStreams Streams{"talvo", ColorMode::Never, llvm::nulls(),
                               llvm::nulls()};
  std::optional<Editor> TheEditor;
};

TEST_F(LineLayout, EditedPositions) {
  Editor &E = editor("abc\nde\nfghij\n", 0);
  EXPECT_EQ(getEditedColumn(E, {3, 3}), 3u);
  EXPECT_EQ(breaksLineBetween(E, {1, 1}, {2, 1}), true);
  EXPECT_EQ(breaksLineBetween(E, {2, 2}, {2, 2}), false);
  EXPECT_EQ(breaksLineBetween(E, {2, 2}, {1, 1}), std::nullopt);

  // A line break and two blanks inserted at the start of line 3.
  EditTransaction(E, EditKind::ContinuationLine, {3, 1}).record(7, 7, "\n  ");
  EXPECT_EQ(getEditedColumn(E, {3, 5}), 7u);
  EXPECT_EQ(getEditedColumn(E, {2, 1}), 1u);
  // A removal of "gh" on line 3: inside it no column, after it 2 fewer.
  EditTransaction(E, EditKind::ConsecutiveWhitespace, {3, 2}).remove(8, 10);
  EXPECT_EQ(getEditedColumn(E, {3, 3}), std::nullopt);
  EXPECT_EQ(getEditedColumn(E, {3, 2}), 4u);
  EXPECT_EQ(getEditedColumn(E, {3, 4}), 4u);
  // Joining line 2 to line 1 with a blank.
  EditTransaction(E, EditKind::ContinuationLine, {1, 4}).record(3, 4, " ");
  EXPECT_EQ(getEditedColumn(E, {2, 1}), 5u);
  EXPECT_EQ(breaksLineBetween(E, {1, 1}, {2, 2}), false);
  EXPECT_EQ(getEditedLineHead(E, 6).head, "abc de");
}

TEST_F(LineLayout, CodeMovesToAContinuationLine) {
  Editor &E = editor("x = aaaa + bbbb + cccc\n", 16);
  EditTransaction T(E, EditKind::ColumnLimitExceeded, {1, 19});
  EXPECT_TRUE(T.insertIfUnedited(18, "cccc", PieceKind::Code, true));
  // The marker takes the place of the blank that would end the line.
  EXPECT_EQ(output(), "x = aaaa + bbbb +&\n    cccc\n");
  // Text that fits records nothing.
  EditTransaction Fits(E, EditKind::ColumnLimitExceeded, {1, 5});
  EXPECT_FALSE(Fits.insertIfUnedited(4, "aaaa", PieceKind::Code, false));
}

TEST_F(LineLayout, FixedFormContinuationMark) {
  Editor &E = editor("      X = AAAA + BBBB + CCCC\n", 25,
                     StyleLanguage::FortranFixedForm);
  EditTransaction T(E, EditKind::ColumnLimitExceeded, {1, 25});
  EXPECT_TRUE(T.insertIfUnedited(24, "CCCC", PieceKind::Code, true));
  EXPECT_EQ(output(), "      X = AAAA + BBBB + \n     &    CCCC\n");
}

TEST_F(LineLayout, StringsAndComments) {
  Editor &E = editor("  print *, 'aaaa bbbb cccc dddd'\n", 24);
  EditTransaction T(E, EditKind::ColumnLimitExceeded, {1, 12});
  EXPECT_TRUE(T.insertIfUnedited(11, "'aaaa bbbb cccc dddd'", PieceKind::String,
                                 true));
  // Broken at a blank, which starts the next piece; the closing piece
  // stays on the line it fits, indented as every continuation line at its
  // nesting depth (here none), whatever the line it continues has.
  EXPECT_EQ(output(), "  print *, 'aaaa' // &\n    ' bbbb cccc dddd'\n");

  // A blank right after the opening quote is no place to break: the first
  // piece would be the empty literal.
  Editor &B = editor("  print *, ' aaaa bbbb cccc dddd'\n", 17);
  EditTransaction Blank(B, EditKind::ColumnLimitExceeded, {1, 12});
  EXPECT_TRUE(Blank.insertIfUnedited(11, "' aaaa bbbb cccc dddd'",
                                     PieceKind::String, true));
  EXPECT_EQ(output().find("''"), std::string::npos) << output();

  Editor &C = editor("! one two three four five six\n", 16);
  EditTransaction Comment(C, EditKind::ColumnLimitExceeded, {1, 1});
  EXPECT_TRUE(Comment.insertIfUnedited(0, "! one two three four five six",
                                       PieceKind::Comment, true));
  EXPECT_EQ(output(), "! one two three\n! four five six\n");
}

TEST_F(LineLayout, EndOfLineText) {
  Editor &E = editor("x = 1\n", 20);
  std::optional<LineWrapper> W =
      LineWrapper::create(PieceKind::Code, "1", 4, E);
  ASSERT_TRUE(W);
  EXPECT_EQ(W->endOfLineText(10), "&");
  StyleConfig Aligned = E.getStyle();
  Aligned.AlignAmpersandToColumnLimit = true;
  W->style = &Aligned;
  EXPECT_EQ(W->endOfLineText(10), std::string(10, ' ') + "&");
}

} // namespace
} // namespace talvo::format
