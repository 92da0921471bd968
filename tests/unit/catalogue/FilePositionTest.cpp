/*
 * Covers the path:function:line:column form of source positions: printing it, parsing it back, and
 * comparing positions. An empty function and a zero line or column mean that the part is absent,
 * and this convention drives the tests. The variant with a variable name adds one more field at
 * the end and needs a line to be accepted.
 */
#include "support/FilePosition.h"

#include "gtest/gtest.h"

#include <string>

using namespace talvo;

namespace {

// Works for whatever has a stream operator, so the same helper serves plain positions, optional
// ones and positions with a variable.
template <typename T> std::string printed(const T &Value) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  OS << Value;
  return OS.str();
}

std::string functionLocation(const FilePosition &Position) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  Position.printFunctionLocation(OS);
  return OS.str();
}

TEST(FilePositionTest, PrintedForms) {
  // A column has no meaning without a line, so the 7 is dropped.
  EXPECT_EQ(printed(FilePosition("a.c", "", 0, 7)), "a.c");
  EXPECT_EQ(printed(FilePosition("a.c", "f", 3, 0)), "a.c:f:3");
  EXPECT_EQ(printed(FilePosition("a.c", "f", 3, 4)), "a.c:f:3:4");
  EXPECT_EQ(printed(std::optional<FilePosition>()), "<invalid>");
  // The function form leaves out the path, but a missing path or a missing column puts "<unknown>"
  // in front. Only the complete position two lines below prints without it.
  EXPECT_EQ(functionLocation(FilePosition("a.c", "f", 3, 0)), "<unknown>f:3:0");
  EXPECT_EQ(functionLocation(FilePosition("", "f", 3, 4)), "<unknown>f:3:4");
  EXPECT_EQ(functionLocation(FilePosition("a.c", "f", 3, 4)), "f:3:4");
  FilePositionWithVar WithVar(FilePosition("a.c", "f", 3, 0), "t");
  EXPECT_EQ(functionLocation(WithVar), "<unknown>f:3:0:t");
  // Printing through a reference to the base type still appends the variable.
  EXPECT_EQ(printed(static_cast<const FilePosition &>(WithVar)), "a.c:f:3:t");
}

TEST(FilePositionTest, Parse) {
  struct Case {
    const char *Text;
    bool Present;
    const char *Path, *Function;
    uint32_t Line, Column;
  };
  // Fields are recognised by their form, and the function may be left out. In "a.c:12:x" the 12 is
  // taken as the line, and x cannot be a column, so it is ignored. 4294967295 is the largest
  // 32-bit value. One more overflows and is treated as no line, and so are signed numbers. Without
  // a path nothing is returned.
  const Case Cases[] = {
      {"a.c", true, "a.c", "", 0, 0},
      {"a.c:f", true, "a.c", "f", 0, 0},
      {"a.c:12:x", true, "a.c", "", 12, 0},
      {"a.c:1x", true, "a.c", "", 0, 0},
      {"a.c::5", true, "a.c", "", 0, 5},
      {"a.c:4294967295", true, "a.c", "", 4294967295u, 0},
      {"a.c:4294967296", true, "a.c", "", 0, 0},
      {"a.c:+3:-1", true, "a.c", "", 0, 0},
      {"a.c:_f:12:5:junk", true, "a.c", "_f", 12, 5},
      {"dir/a.c:f:12:5:junk:more", true, "dir/a.c", "f", 12, 5},
      {":12", false, "", "", 0, 0},
      {"", false, "", "", 0, 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Text);
    std::optional<FilePosition> P = parseFilePosition(C.Text);
    ASSERT_EQ(P.has_value(), C.Present);
    if (!P)
      continue;
    EXPECT_EQ(P->path, C.Path);
    EXPECT_EQ(P->functionName, C.Function);
    EXPECT_EQ(P->line, C.Line);
    EXPECT_EQ(P->column, C.Column);
  }
  ParsedPosition Parsed = parsePosition("a.c:f:12:5:junk:more");
  EXPECT_EQ(Parsed.rest, "junk:more");
  // Here an absent line stays distinguishable from zero, whereas parseFilePosition turns it into
  // 0.
  EXPECT_FALSE(parsePosition("a.c:1x").line.has_value());
}

TEST(FilePositionTest, ParseWithVariable) {
  struct Case {
    const char *Text;
    const char *Printed; // empty when nothing parses
  };
  // A path, a line and a variable are required. "a.c:f:tmp" has no line, and in "a.c:12:5" the 5
  // is a column, which leaves no variable.
  const Case Cases[] = {
      {"a.c:12:tmp", "a.c:12:tmp"},
      {"a.c:f:12:5:_t", "a.c:f:12:5:_t"},
      {"a.c:f:tmp", ""},
      {"a.c:12:5", ""},
      {"tmp", ""},
      {":12:t", ""},
  };
  for (const Case &C : Cases) {
    std::optional<FilePositionWithVar> P = parseFilePositionWithVar(C.Text);
    EXPECT_EQ(P ? printed(*P) : "", C.Printed) << C.Text;
  }
  EXPECT_EQ(parseFilePositionWithVar("a.c:12:tmp")->getVarName(), "tmp");
}

TEST(FilePositionTest, OrderAndEquality) {
  FilePosition NoLine("a.c", "", 0, 0), Line5("a.c", "", 5, 2),
      Line5Col3("a.c", "", 5, 3), Line5NoCol("a.c", "", 5, 0);
  // Positions are not totally ordered. When a line or column is missing, neither side comes first,
  // so "not before" in both directions does not mean equal.
  EXPECT_FALSE(NoLine.isBefore(Line5));
  EXPECT_FALSE(Line5.isBefore(NoLine));
  EXPECT_TRUE(Line5.isBefore(Line5Col3));
  EXPECT_FALSE(Line5Col3.isBefore(Line5));
  EXPECT_FALSE(Line5NoCol.isBefore(Line5Col3));
  EXPECT_TRUE(FilePosition("a.c", "", 9, 9).isBefore(FilePosition("b.c", "", 1, 1)));
  EXPECT_TRUE(FilePosition("a.c", "f", 5, 2).equals(FilePosition("./a.c", "f", 5, 2)));
  EXPECT_FALSE(FilePosition("a.c", "f", 5, 2).equals(FilePosition("a.c", "g", 5, 2)));
  FilePosition FileOnly("a.c", "", 0, 0);
  // In matches, absent parts of the left side accept anything, while parts that are given must
  // agree. It is one-sided: below, "f" does not match a position without a function. Paths are
  // compared after "./" is resolved.
  EXPECT_TRUE(FileOnly.matches(FilePosition("./a.c", "g", 8, 1)));
  EXPECT_FALSE(FileOnly.matches(FilePosition("b.c", "g", 8, 1)));
  EXPECT_TRUE(FilePosition("a.c", "", 8, 0).matches(Line5.withLine(8)));
  EXPECT_FALSE(FilePosition("a.c", "f", 0, 0).matches(Line5));
  EXPECT_EQ(printed(Line5.withPath("b.c").withFunction("g").withColumn(0)),
            "b.c:g:5");
  EXPECT_FALSE(makeOptionalFilePosition("", 1, 1, "f").has_value());
  EXPECT_EQ(printed(makeOptionalFilePosition("a.c", 1, 2, "f")), "a.c:f:1:2");
}

} // namespace
