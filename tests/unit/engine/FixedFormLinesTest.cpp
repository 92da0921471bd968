// Fixed-form lines written by the AutoFixes end by column 72, and the
// names of every branch of a unit's preprocessor conditionals.
#include "codegen/ConditionalNames.h"
#include "codegen/FixedFormLines.h"
#include "model/FortranComment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace zq;

std::vector<std::string> linesOf(const std::string &Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);)
    Out.push_back(L);
  return Out;
}

/// The statement as the compiler reads it: columns 7 to 72 of every line,
/// continuation lines appended, short lines padded with blanks, then the
/// blanks outside character literals dropped. Without Columns, the whole
/// of each line counts (a line as written before it was wrapped).
std::string statementOf(const std::string &Text, bool Columns = true) {
  std::string Joined;
  for (const std::string &L : linesOf(Text)) {
    std::string Padded = L;
    if (Columns)
      Padded.resize(72, ' ');
    Joined += Padded.substr(6);
  }
  std::string Out;
  char Quote = 0;
  for (char C : Joined) {
    if (Quote)
      Quote = C == Quote ? 0 : Quote;
    else if (C == '\'' || C == '"')
      Quote = C;
    if (Quote || C == '\'' || C == '"' || C != ' ')
      Out += C;
  }
  return Out;
}

TEST(FixedFormLines, EveryLineEndsByColumn72AndReadsAsTheStatement) {
  const std::string Cases[] = {
      // A list of names that a comma would push past column 72.
      "      REAL :: ALPHA001, BETA0002, GAMMA003, DELTA004, EPSIL005, ZETA0006, ETA00007, THETA008",
      // No comma or blank to break at.
      "      X = AVERYLONGNAMEWITHOUTANYBREAKATALLTHATGOESONANDONANDONANDONFORAWHILE + 1",
      // A character literal across column 72.
      "      PRINT *, 'a literal that reaches past the end of a fixed-form line, with blanks  kept'",
      // Several continuation lines.
      "      INTEGER :: " + std::string(200, 'I').insert(50, ", J").insert(120, ", K"),
  };
  for (const std::string &Line : Cases) {
    std::string Wrapped = wrapFixedFormLine(Line, "\n");
    std::vector<std::string> Lines = linesOf(Wrapped);
    ASSERT_GT(Lines.size(), 1u) << Line;
    for (size_t I = 0; I < Lines.size(); ++I) {
      EXPECT_LE(Lines[I].size(), 72u) << Wrapped;
      if (I)
        EXPECT_EQ(Lines[I].substr(0, 6), "     &") << Wrapped;
    }
    EXPECT_EQ(statementOf(Wrapped), statementOf(Line, false)) << Wrapped;
  }
}

TEST(FixedFormLines, LinesThatFitCommentsAndTabFormStayAsWritten) {
  const std::string Cases[] = {
      "      REAL :: A, B",
      "C     a comment line may run past column 72 as far as it likes, nobody reads it",
      "\tX = 1.0 + 2.0 + 3.0 + 4.0 + 5.0 + 6.0 + 7.0 + 8.0 + 9.0 + 10.0 + 11.0",
      "      X = 1.0     ! a trailing comment past column 72 is no statement text at all",
  };
  for (const std::string &Line : Cases)
    EXPECT_EQ(wrapFixedFormLine(Line, "\n"), Line);
}

TEST(FixedFormLines, TrailingCommentStaysOnTheLastLine) {
  std::string Line = "      CALL SUB(ALPHA001, BETA0002, GAMMA003, DELTA004, EPSIL005, ZETA06, ETA7)"
                     " ! note";
  std::vector<std::string> Lines = linesOf(wrapFixedFormLine(Line, "\n"));
  ASSERT_EQ(Lines.size(), 2u);
  EXPECT_NE(Lines.back().find("! note"), std::string::npos);
  EXPECT_EQ(Lines.front().find('!'), std::string::npos);
}

TEST(FixedFormLines, EditsWithinLines) {
  std::string Text = "      REAL :: A = 1.0, B = 2.0\n"
                     "      DO 10 I = 1, N                                                    SEQ00010\n";
  // An edit that keeps its line within the columns stays as it is.
  std::vector<Edit> Small = fitFixedFormEdits(Text, {{13, 0, ", SAVE"}});
  ASSERT_EQ(Small.size(), 1u);
  EXPECT_EQ(Small[0].Offset, 13u);
  EXPECT_EQ(Small[0].Text, ", SAVE");
  // One that moves the sequence number drops it.
  size_t Control = Text.find("I = 1, N");
  std::vector<Edit> Moved = fitFixedFormEdits(Text, {{Control, 8, "J = 1, M + 1"}});
  std::optional<std::string> After = applyEdits(Text, Moved);
  ASSERT_TRUE(After);
  EXPECT_EQ(linesOf(*After)[1], "      DO 10 J = 1, M + 1");
  // One that pushes its line past column 72 continues it.
  std::vector<Edit> Long =
      fitFixedFormEdits(Text, {{13, 0, ", SAVE, TARGET, VOLATILE, ASYNCHRONOUS, CONTIGUOUS"}});
  After = applyEdits(Text, Long);
  ASSERT_TRUE(After);
  for (const std::string &L : linesOf(*After))
    if (L.find("SEQ") == std::string::npos)
      EXPECT_LE(L.size(), 72u) << *After;
  EXPECT_EQ(linesOf(*After)[1].substr(0, 6), "     &");
}

TEST(ConditionalNames, NamesOfEveryBranch) {
  std::string Text = "subroutine s(n)\n"
                     "  x = 1.0\n"
                     "#ifdef MPI\n"
                     "  call mpi_init(ierr)\n"
                     "  write(unit=6, fmt=*) sqrt(x), t%comp, 'lit name', 1.0d0, .true.\n"
                     "#else\n"
                     "  real :: y\n"
                     "#endif\n"
                     "  z = n\n"
                     "end subroutine\n";
  ConditionalNames C = conditionalNamesIn(Text, 0, Text.size(), false);
  EXPECT_TRUE(C.Conditional);
  EXPECT_EQ(C.Used, (std::set<std::string>{"ierr", "t", "x", "y"}));
  EXPECT_EQ(C.Declared, (std::set<std::string>{"y"}));
  EXPECT_FALSE(conditionalNamesIn("  x = 1\n", 0, 8, false).Conditional);
  std::string Fixed = "      X = 1\n"
                      "#if defined(A)\n"
                      "      IMPLICIT REAL (A-Z)\n"
                      "C     comment NAME\n"
                      "      W = X                                                     SEQUENCE\n"
                      "#endif\n";
  ConditionalNames F = conditionalNamesIn(Fixed, 0, Fixed.size(), true);
  EXPECT_EQ(F.Used, (std::set<std::string>{"a", "w", "x", "z"}));
  EXPECT_TRUE(F.Declared.count("implicit"));
}

// The comment of a Fortran line: outside literals, from the column given
// (a fixed-form line's label and continuation columns are no comment).
TEST(FortranComment, StartsOutsideLiteralsFromTheColumnGiven) {
  struct Case {
    const char *Line;
    size_t From, Want;
  } Cases[] = {
      {"x = 1 ! note", 0, 6},
      {"print *, 'a!b' ! c", 0, 15},
      {"print *, \"it's!\" ! c", 0, 17},
      {"s = 'open!", 0, std::string_view::npos},
      {"!$omp parallel", 0, 0},
      {"     !x = 1 ! c", 6, 12},
      {"      y = 2", 6, std::string_view::npos},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(fortranCommentStart(C.Line, C.From), C.Want) << C.Line;
}

} // namespace
