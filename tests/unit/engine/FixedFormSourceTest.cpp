// Fixed-form sources read as free form: continuation lines, and tokens that
// a line full to column 72 splits.
#include "frontend/fortran/FixedForm.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zq;

// A statement line whose text ends exactly at column 72 with Tail.
std::string fullLine(const std::string &Tail) {
  std::string Head = "      x = 1";
  return Head + std::string(72 - Head.size() - Tail.size() - 1, '0') + "*" + Tail;
}

TEST(FixedFormSource, ContinuationsReadAsTheStatementFixedFormMeans) {
  struct Case {
    const char *Name;
    std::string Fixed;
    std::string Expected; // a part of the free-form text
  } Cases[] = {
      // Blanks mean nothing in fixed form: a full line may end inside a
      // name or a number, and the token goes on after the blanks.
      {"NameSplit", fullLine("si") + "\n     1   n(y)\n      end\n", "si&\n        &n(y)"},
      {"ExponentSplitAfterSign", fullLine("1.6d-") + "\n     1         1\n",
       "1.6d-&\n              &1"},
      {"FractionSplit", fullLine("2.4") + "\n     1  0587d-1\n", "2.4&\n       &0587d-1"},
      // An operator of two characters split over the lines is written whole.
      {"PowerSplit", "      x = a*\n     +   *2\n", "x = a &\n       &**2"},
      {"ConcatenationSplit", "      s = a/\n     +  /b\n", "s = a &\n      &//b"},
      // A line that ends before column 72 ends a token: the blanks stay.
      {"ShortLineKeepsBlanks", "      double\n     &   precision x\n",
       "double&\n     &   precision x"},
      {"ShortLineKeepsTheWordsApart", "      integer\n     &function f(n)\n",
       "integer&\n     &function f(n)"},
      // A character literal open at column 72 goes on at column 7, blanks
      // and all.
      {"LiteralKeepsItsBlanks", "      c = '" + std::string(61, 'a') + "\n     1  b'\n",
       "\n     &  b'"},
  };
  for (const Case &C : Cases) {
    FreeFormText Free = freeFormOf(C.Fixed);
    EXPECT_NE(Free.Text.find(C.Expected), std::string::npos)
        << C.Name << ":\n" << Free.Text;
    // Every byte keeps its offset but for the "&" added to continued lines.
    EXPECT_EQ(Free.Text.size(), C.Fixed.size() + 1) << C.Name;
  }
}

TEST(FixedFormSource, MovedMarksKeepPositions) {
  std::string Fixed = fullLine("si") + "\n     1   n(y)\n";
  FreeFormText Free = freeFormOf(Fixed);
  size_t N = Free.Text.find("&n(y)") + 1;
  EXPECT_EQ(Fixed[Free.Offsets.original(N)], 'n');
}

} // namespace
