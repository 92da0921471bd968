#include "support/ChunkedStream.h"
#include "support/ColoredStream.h"
#include "support/IndentedStream.h"
#include "support/ToggleableBufferStream.h"

#include "gtest/gtest.h"

using namespace talvo;

TEST(IndentedStream, IndentsNonEmptyLinesOnly) {
  std::string Text;
  llvm::raw_string_ostream Target(Text);
  raw_indented_ostream OS(Target, 2, 1);
  OS << "a\n\nb";
  EXPECT_EQ(Text, "  a\n\n  b");
  OS << "c\n";
  OS << "\n";
  EXPECT_EQ(Text, "  a\n\n  bc\n\n");
}

TEST(IndentedStream, LevelChangesTakeEffectAtTheNextLine) {
  std::string Text;
  llvm::raw_string_ostream Target(Text);
  raw_indented_ostream OS(Target, 4);
  OS << "x";
  OS.level = 1;
  OS << "y\nz";
  EXPECT_EQ(Text, "xy\n    z");
  // A line ended at level 0 starts the next one at the new level.
  OS.level = 0;
  OS << "\n\nw\n";
  OS.level = 2;
  OS << "v\n";
  EXPECT_EQ(Text, "xy\n    z\n\nw\n        v\n");
}

// Text written byte by byte through the chunked stream reaches an indented
// stream in chunks and comes out as if written straight to it.
TEST(ChunkedStream, SameTextInFewerWrites) {
  const char *const Pieces[] = {"{", "\"a\": 1,\n", "\n", "\"b\"", ": [\n2, 3]\n}", "\n\n"};
  std::string Whole;
  for (const char *Piece : Pieces)
    Whole += Piece;
  std::string Direct;
  llvm::raw_string_ostream DirectTarget(Direct);
  raw_indented_ostream(DirectTarget, 2, 1) << Whole;

  std::string Text;
  llvm::raw_string_ostream Target(Text);
  raw_indented_ostream Indented(Target, 2, 1);
  {
    raw_chunked_ostream OS(Indented, 8);
    for (const char *Piece : Pieces)
      for (const char *C = Piece; *C; ++C)
        OS << *C;
    EXPECT_EQ(OS.tell(), Whole.size());
    EXPECT_LT(Text.size(), Direct.size()); // the last chunk waits
  }
  EXPECT_EQ(Text, Direct);
}

TEST(ColoredStream, ModeDecidesColours) {
  std::string Text;
  llvm::raw_string_ostream Target(Text); // never has colours
  raw_colored_ostream Always(Target, ColorMode::Always);
  Always.changeColor(llvm::raw_ostream::RED) << "r";
  Always.resetColor();
  EXPECT_NE(Text.find('\x1b'), std::string::npos);
  Text.clear();
  raw_colored_ostream Auto(Target, ColorMode::Auto);
  Auto.changeColor(llvm::raw_ostream::RED) << "r";
  EXPECT_EQ(Text, "r");
}

TEST(ToggleableBufferStream, HoldsTextBackWhileBuffering) {
  std::string Text;
  llvm::raw_string_ostream Target(Text);
  {
    raw_toggleable_buffer_ostream OS(Target);
    OS << "a";
    OS.setBuffering(true);
    OS << "b";
    EXPECT_EQ(Text, "a");
    OS.stopBuffering();
    OS << "c";
    EXPECT_EQ(Text, "abc");
    OS.setBuffering(true);
    OS << "dropped";
  }
  EXPECT_EQ(Text, "abc");
}

// Room asked for through an indented stream is made in the text held back,
// and only while it is held back.
TEST(ToggleableBufferStream, ReservesRoomOnlyWhileBuffering) {
  std::string Text;
  llvm::raw_string_ostream Target(Text);
  raw_toggleable_buffer_ostream OS(Target);
  raw_indented_ostream Indented(OS, 2);
  Indented.reserveExtraSpace(1 << 20);
  EXPECT_LT(OS.getBuffer().capacity(), size_t(1) << 20);
  OS.setBuffering(true);
  Indented << "x\n";
  Indented.reserveExtraSpace(1 << 20);
  EXPECT_GE(OS.getBuffer().capacity(), size_t(1) << 20);
  EXPECT_EQ(OS.getBuffer(), "x\n");
  OS.stopBuffering();
  EXPECT_EQ(Text, "x\n");
}
