// Look-ups that start from the last answer or search sorted tables: the
// line of an offset whatever the order of the questions, whether some
// range of a set holds a range, and the next line break of a text.
#include "format/edits/Editor.h"
#include "format/run/FormatMessageStreams.h"
#include "format/text/LineBreaks.h"
#include "format/tree/SyntaxTreeAnalysis.h"

#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

#include <vector>

namespace talvo::format {
namespace {

/// The 1-based line and column of \p Offset, counted from the text's start
/// ("\r\n" and "\n\r" are one break).
TextPosition countPosition(llvm::StringRef Text, uint64_t Offset) {
  TextPosition Position;
  for (uint64_t I = 0; I < Offset; ++I) {
    char C = Text[I];
    if (C != '\n' && C != '\r') {
      ++Position.column;
      continue;
    }
    if (I + 1 < Text.size() && (Text[I + 1] == '\n' || Text[I + 1] == '\r') &&
        Text[I + 1] != C) {
      if (I + 1 == Offset) {
        ++Position.column;
        break;
      }
      ++I;
    }
    ++Position.line;
    Position.column = 1;
  }
  return Position;
}

TEST(LineBreakSearch, AnswersAsFindFirstOf) {
  const char *Texts[] = {"",          "x",      "\n",       "\r",
                         "ab\r\ncd",  "ab\n\rcd", "a\rb\nc\r", "abc\n\nd",
                         "\r\r\nx\n", "no break"};
  for (llvm::StringRef Text : Texts)
    for (size_t From = 0; From <= Text.size() + 1; ++From)
      EXPECT_EQ(findLineBreak(Text, From), Text.find_first_of("\r\n", From))
          << '"' << Text.str() << "\" from " << From;
}

TEST(PositionLookUp, AnyOrderOfQuestions) {
  std::string Text = "a = 1\nb\r\n\r\nlonger line\rc\n\rd\n\nend";
  FormatMessageStreams Streams("talvo", ColorMode::Never, llvm::nulls(),
                               llvm::nulls());
  Editor TheEditor(nullptr, Text, "t.f90", nullptr, SyntaxTreeAnalysis(),
                   StyleConfig(StylePreset::Preserve,
                               StyleLanguage::FortranFreeForm),
                   Streams);
  std::vector<uint64_t> Order;
  for (uint64_t I = 0; I <= Text.size(); ++I)
    Order.push_back(I);
  for (uint64_t I = Text.size() + 1; I-- > 0;)
    Order.push_back(I);
  for (uint64_t I = 0; I <= Text.size(); I += 7)
    Order.push_back((I * 13) % (Text.size() + 1));
  for (uint64_t Offset : Order) {
    TextPosition Expected = countPosition(Text, Offset);
    TextPosition Got = TheEditor.getPosition(Offset);
    EXPECT_EQ(Got.line, Expected.line) << "offset " << Offset;
    EXPECT_EQ(Got.column, Expected.column) << "offset " << Offset;
  }
}

TEST(DepthLookUp, AnyOrderOfQuestions) {
  SyntaxTreeAnalysis Analysis;
  // Ascending offsets, some of them repeated: the first change at an offset
  // decides there.
  Analysis.depthChanges = {{3, 1}, {3, 2}, {8, 1}, {9, 3}, {9, 0}, {20, 2}};
  auto Scan = [&](uint64_t Offset) -> uint64_t {
    uint64_t Depth = 0;
    for (const DepthChange &C : Analysis.depthChanges) {
      if (C.offset == Offset)
        return C.depth;
      if (C.offset > Offset)
        break;
      Depth = C.depth;
    }
    return Depth;
  };
  std::vector<uint64_t> Order;
  for (uint64_t I = 0; I <= 24; ++I)
    Order.push_back(I);
  for (uint64_t I = 25; I-- > 0;)
    Order.push_back(I);
  for (uint64_t I = 0; I <= 24; ++I)
    Order.push_back((I * 7) % 25);
  for (uint64_t Offset : Order)
    EXPECT_EQ(Analysis.getDepthAt(Offset), Scan(Offset)) << "offset " << Offset;
}

TEST(RangeIndex, AnswersAsAScanOfTheRanges) {
  // Nested, overlapping, touching, empty and unsorted ranges.
  const std::vector<ByteRange> Ranges = {
      {40, 60}, {5, 10}, {42, 45}, {10, 12}, {70, 70}, {0, 3}, {50, 90}};
  RangeIndex Index;
  Index.assign(Ranges);
  for (uint64_t Begin = 0; Begin <= 100; ++Begin)
    for (uint64_t End = Begin; End <= 100; ++End) {
      bool Scan = false;
      for (const ByteRange &R : Ranges)
        Scan |= R.contains(Begin, End);
      EXPECT_EQ(Index.anyContains(Begin, End), Scan)
          << "[" << Begin << ", " << End << "]";
    }
  RangeIndex Empty;
  Empty.assign({});
  EXPECT_FALSE(Empty.anyContains(0, 0));
}

/// Excluded ranges indexed (nested, overlapping, touching, repeated, empty
/// and unsorted), and more added after the index: the scope is that of a
/// scan of all the ranges added, inside the included ones.
TEST(ScopeQuery, IndexedExclusionsAnswerAsAScan) {
  SyntaxTreeAnalysis Analysis;
  Analysis.includedRanges = {{0, 80}};
  Analysis.excludedRanges = {{40, 60}, {5, 10},  {42, 45}, {10, 12},
                             {70, 70}, {40, 50}, {5, 10},  {44, 65}};
  std::vector<ByteRange> Added(Analysis.excludedRanges.begin(),
                               Analysis.excludedRanges.end());
  auto Scan = [&](uint64_t Begin, uint64_t End) {
    auto Holds = [&](const ByteRange &R) { return R.contains(Begin, End); };
    return llvm::any_of(Analysis.includedRanges, Holds) &&
           llvm::none_of(Added, Holds);
  };
  auto ExpectScan = [&] {
    for (uint64_t Begin = 0; Begin <= 100; ++Begin)
      for (uint64_t End = Begin; End <= 100; ++End)
        ASSERT_EQ(Analysis.isInScope(Begin, End), Scan(Begin, End))
            << "[" << Begin << ", " << End << "]";
  };
  ExpectScan();
  Analysis.indexExcludedRanges();
  ExpectScan();
  for (ByteRange Range : {ByteRange{0, 3}, ByteRange{50, 90}}) {
    Analysis.excludedRanges.push_back(Range);
    Added.push_back(Range);
  }
  ExpectScan();
  Analysis.indexExcludedRanges();
  ExpectScan();
}

/// The gaps between program units: one of blank and comment lines (a lone
/// carriage return ends a line too), one with a line of code, and one that
/// ends inside a unit, after an interface block nested in it.
TEST(BlankOrCommentRegion, GapsOfBlankAndCommentLinesOnly) {
  std::string Text = "subroutine a\nend\n\n  ! c\r\n\t\rsubroutine b\n"
                     "end\nx = 1\n! d\nsubroutine c\n interface\n end "
                     "interface\n y = 2\nend\n";
  auto At = [&](llvm::StringRef Piece) {
    return uint64_t(Text.find(Piece.str()));
  };
  SyntaxTreeAnalysis Analysis;
  Analysis.text = Text;
  Analysis.programUnitRanges = {
      {0, At("\n\n  !") + 1},
      {At("subroutine b"), At("x = 1")},
      {At("subroutine c"), Text.size()},
      {At(" interface"), At(" y = 2")}};
  EXPECT_TRUE(Analysis.isInBlankOrCommentRegion(At("  ! c")));
  EXPECT_TRUE(Analysis.isInBlankOrCommentRegion(At("\t\r")));
  EXPECT_FALSE(Analysis.isInBlankOrCommentRegion(At("! d")));
  EXPECT_FALSE(Analysis.isInBlankOrCommentRegion(At(" y = 2")));
  EXPECT_FALSE(Analysis.isInBlankOrCommentRegion(At("end\nx")));
}

TEST(RangeIndex, ScopeAsksTheExcludedRangesAddedAfterTheIndex) {
  SyntaxTreeAnalysis Analysis;
  Analysis.excludedRanges = {{40, 60}, {5, 10}};
  Analysis.indexExcludedRanges();
  EXPECT_FALSE(Analysis.isInScope(42, 50));
  EXPECT_TRUE(Analysis.isInScope(12, 20));
  // Kept lines are excluded once the analysis is done.
  Analysis.excludedRanges.push_back({12, 20});
  EXPECT_FALSE(Analysis.isInScope(12, 20));
  Analysis.indexExcludedRanges();
  EXPECT_FALSE(Analysis.isInScope(12, 20));
  EXPECT_TRUE(Analysis.isInScope(20, 40));
  Analysis.includedRanges = {{0, 30}};
  EXPECT_FALSE(Analysis.isInScope(20, 40));
}

} // namespace
} // namespace talvo::format
