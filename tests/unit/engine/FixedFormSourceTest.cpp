// Fixed-form sources read as free form: continuation lines, and tokens that
// a line full to column 72 splits.
#include "frontend/fortran/FixedForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace zq;

// A statement line whose text ends exactly at column 72 with Tail.
std::string fullLine(const std::string &Tail) {
  std::string Head = "      x = 1";
  return Head + std::string(72 - Head.size() - Tail.size() - 1, '0') + "*" + Tail;
}

// How many lines continue a statement: a mark in column 6 under blank
// columns 1 to 5.
size_t continuationLines(const std::string &Fixed) {
  size_t Count = 0;
  for (size_t Begin = 0; Begin < Fixed.size();) {
    size_t End = std::min(Fixed.find('\n', Begin), Fixed.size());
    std::string Line = Fixed.substr(Begin, End - Begin);
    if (Line.size() > 6 && Line.compare(0, 5, "     ") == 0 && Line[5] != ' ' && Line[5] != '0')
      ++Count;
    Begin = End + 1;
  }
  return Count;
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
      // The empty line that a preprocessor directive leaves is a blank
      // line: the statement goes on past it.
      {"ContinuedPastEmptyLine", "      a = 1\n\n     &    + 2\n", "a = 1&\n\n     &    + 2"},
      // Nor after the dot that opens an operator or a logical constant.
      {"BlankInOperator", "      l = k.eq.0. or. k.gt.5\n", "l = k.eq.0 .or. k.gt.5"},
      {"BlankInConstant", "      f = . true.\n", "f =  .true."},
      {"DotsInLiteralsStay", "      s = 'a. or. b'\n", "'a. or. b'"},
      {"RealBeforeAWordThatIsNoOperator", "      x = 1. e0\n", "x = 1. e0"},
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
    EXPECT_EQ(Free.Text.size(), C.Fixed.size() + continuationLines(C.Fixed)) << C.Name;
  }
}

TEST(FixedFormSource, MovedMarksKeepPositions) {
  std::string Fixed = fullLine("si") + "\n     1   n(y)\n";
  FreeFormText Free = freeFormOf(Fixed);
  size_t N = Free.Text.find("&n(y)") + 1;
  EXPECT_EQ(Fixed[Free.Offsets.original(N)], 'n');
}

} // namespace
