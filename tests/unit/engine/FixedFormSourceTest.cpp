// Fixed-form sources read as free form: continuation lines, and tokens that
// blanks or a line end split.
#include "frontend/fortran/FixedForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace zq;

// A statement line that starts with Head and whose text ends exactly at
// column 72 with Tail, zeros between.
std::string filledLine(const std::string &Head, const std::string &Tail) {
  return Head + std::string(72 - Head.size() - Tail.size(), '0') + Tail;
}

// A statement line whose text ends exactly at column 72 with Tail.
std::string fullLine(const std::string &Tail) { return filledLine("      x = 1", "*" + Tail); }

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
      // name, a keyword or a number, and the token goes on after the blanks.
      // A word's part moves down to its rest.
      {"NameSplit", fullLine("si") + "\n     1   n(y)\n      end\n", "*  &\n      &sin(y)"},
      {"KeywordSplit", filledLine("      if (x .gt. 1", ") T") + "\n     &HEN\n",
       ")  &\n    &THEN"},
      {"OperatorSplit", filledLine("      l = a", ".an") + "\n     &d.b\n", "0   &\n  &.and.b"},
      {"ConstantSplit", filledLine("      l = a .and. ", ".fals") + "\n     &e.\n", "&.false."},
      {"ExponentSplitAfterSign", fullLine("1.6d-") + "\n     1         1\n",
       "1.6d-&\n              &1"},
      {"FractionSplit", fullLine("2.4") + "\n     1  0587d-1\n", "2.4&\n       &0587d-1"},
      // An operator of two characters split over the lines is written whole.
      {"PowerSplit", "      x = a*\n     +   *2\n", "x = a &\n       &**2"},
      {"ConcatenationSplit", "      s = a/\n     +  /b\n", "s = a &\n      &//b"},
      // A line that ends before column 72 ends a word: the blanks stay.
      {"ShortLineKeepsBlanks", "      double\n     &   precision x\n",
       "double&\n     &   precision x"},
      {"ShortLineKeepsTheWordsApart", "      integer\n     &function f(n)\n",
       "integer&\n     &function f(n)"},
      // But a number goes on after it, and so does a name after "_".
      {"NumberGoesOnAfterAShortLine", "      x = 7.0d0\n     1 5*v(3)\n",
       "x = 7.0d0&\n      &5*v(3)"},
      {"NameGoesOnAfterUnderscore", "      call f(k_\n     &   x1)\n", "k_&\n        &x1)"},
      // The dot of an operator whose word the next line holds opens it there;
      // free form would read "4." as a number.
      {"OperatorDotBeforeItsWord", "      l = i.eq.4.\n     &  and.j\n",
       "l = i.eq.4 &\n      &.and.j"},
      {"OperatorDotAtTheMark", "      l = i.eq.4.\n     &and.j\n", "i.eq.4 &\n     .and.j"},
      {"ClosingDotStays", "      l = m.or.\n     &lt.gt.k\n", "m.or.&\n     &lt.gt.k"},
      // So does the "then" that ends an if statement (hand-edited generated
      // code); a word that goes on is no "then".
      {"ThenSplitByAShortLine", "      if (x .gt. 1) TH\n     &EN\n", ")   &\n   &THEN"},
      {"AssignmentSplitByAShortLine", "      if (x .gt. 1) T\n     &HEN = 2\n",
       ") T&\n     &HEN = 2"},
      // No statement follows the "then" of an if construct: a name after it
      // goes on with it, the variable that a logical if assigns.
      {"NameAfterThen", "      if (k .eq. -1) then n fails = n + 1\n",
       "if (k .eq. -1) thennfails   = n + 1"},
      {"NameAfterThenOnAContinuation", "      if (k .eq. -1) then\n     &  n = 2\n",
       "then&\n       &n = 2"},
      {"CommentAfterThen", "      if (k .eq. -1) then ! n\n", "then ! n\n"},
      // The empty line that a preprocessor directive leaves is a blank
      // line: the statement goes on past it.
      {"ContinuedPastEmptyLine", "      a = 1\n\n     &    + 2\n", "a = 1&\n\n     &    + 2"},
      // So is a preprocessor line that no preprocessor took away.
      {"ContinuedPastDirective", "      a = 1\n#include \"b.h\"\n     &    + 2\n",
       "a = 1&\n#include \"b.h\"\n     &    + 2"},
      // Blanks mean nothing after the dot that opens an operator or a
      // logical constant either.
      {"BlankInOperator", "      l = k.eq.0. or. k.gt.5\n", "l = k.eq.0 .or. k.gt.5"},
      {"BlankInConstant", "      f = . true.\n", "f =  .true."},
      {"DotsInLiteralsStay", "      s = 'a. or. b'\n", "'a. or. b'"},
      // Nor inside a number or a name: the blanks go after the token.
      {"BlanksInANumber", "      parameter (leri= 129 600)\n", "parameter (leri= 129600) \n"},
      {"BlanksBeforeAnExponent", "      x = 7.8357401095707 d-16*y\n",
       "x = 7.8357401095707d-16*y \n"},
      {"BlanksBeforeAnExponentAfterAPoint", "      x = 1.0 d0 + 2. e1\n", "x = 1.0d0  + 2.e1 \n"},
      {"RealBeforeAWordThatIsNoOperator", "      x = 1. e0\n", "x = 1.e0 \n"},
      {"BlanksBeforeAnUnderscorePart", "      subroutine xc_vwn _d2(a)\n",
       "subroutine xc_vwn_d2(a) \n"},
      {"BlanksAfterAnUnderscore", "      call f(k_ x1)\n", "call f(k_x1) \n"},
      {"BlanksInANumberOnAContinuation", "      x = 1 +\n     &  10 000\n",
       "&  10000 \n"},
      // A label and the name after it stay apart, and so do keywords.
      {"LabelBeforeAName", "      do 10 d1 = 1, n\n", "do 10 d1 = 1, n\n"},
      {"LabelBeforeAnExponentLikeName", "      do 10 e5 = 1, n\n", "do 10 e5 = 1, n\n"},
      {"KeywordsStayApart", "      double precision x\n      go to 10\n      end do\n",
       "double precision x\n      go to 10\n      end do\n"},
      {"BlanksInLiteralsStay", "      s = '1 2' // \"3 4\"\n", "s = '1 2' // \"3 4\"\n"},
      {"BlanksInHollerithStay", "      data h /4h1 2 , 1 2/\n", "data h /4h1 2 , 12/ \n"},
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
    // And every byte of the statements, moved or not, maps back to itself.
    for (size_t N = 0; N < Free.Text.size(); ++N) {
      char B = Free.Text[N];
      if (B != '&' && B != ' ' && B != '\n' && B != '!')
        EXPECT_EQ(C.Fixed[Free.Offsets.original(N)], B) << C.Name << " at " << N;
    }
  }
}

TEST(FixedFormSource, MovedMarksKeepPositions) {
  std::string Fixed = fullLine("si") + "\n     1   n(y)\n";
  FreeFormText Free = freeFormOf(Fixed);
  size_t N = Free.Text.find("&sin(y)") + 1;
  EXPECT_EQ(Free.Offsets.original(N), Fixed.find("si"));
  EXPECT_EQ(Free.Offsets.original(N + 2), Fixed.find("n(y)"));
  EXPECT_EQ(Free.Offsets.original(N + 3), Fixed.find("(y)"));
}

} // namespace
