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
