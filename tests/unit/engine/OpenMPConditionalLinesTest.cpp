// OpenMP's conditional lines read as code: the sentinel becomes blanks,
// directive lines and other comments stay.
#include "frontend/fortran/OpenMPConditionalLines.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace zq;

// Rewrites each sample text in place and compares the whole result, so bytes that must stay are
// checked along with those that change. The two sentinel characters become two blanks, which keeps
// the text's length and its columns: in fixed form "C$   &+1" still has its continuation mark in
// column 6.
TEST(OpenMPConditionalLines, SentinelsBecomeBlanksDirectivesStay) {
  struct Case {
    const char *Name;
    bool FixedForm;
    std::string Text, Expected;
  } Cases[] = {
      {"FreeForm", false, "x = 1\n  !$ call f(x)\n", "x = 1\n     call f(x)\n"},
      {"FreeFormContinuation", false, "!$ k = 1 + &\n!$& 2\n", "   k = 1 + &\n  & 2\n"},
      {"FreeFormDirective", false, "!$omp parallel\n!$acc kernels\n",
       "!$omp parallel\n!$acc kernels\n"},
      {"FreeFormCommentAfterCode", false, "x = 1 !$ y = 2\n", "x = 1 !$ y = 2\n"},
      {"FixedFormMarks", true, "!$    k = 1\nc$    k = 2\n*$ 10 k = 3\nC$   &+1\n",
       "      k = 1\n      k = 2\n   10 k = 3\n     &+1\n"},
      {"FixedFormDirectivesAndComments", true, "c$omp parallel\nC$OMP END PARALLEL\nc$$$ note\n",
       "c$omp parallel\nC$OMP END PARALLEL\nc$$$ note\n"},
  };
  for (const Case &C : Cases) {
    std::string Text = C.Text;
    // The call changes its argument, so it works on a copy of the table's text.
    enableOpenMPConditionalLines(Text, C.FixedForm);
    EXPECT_EQ(Text, C.Expected) << C.Name;
  }
}

} // namespace
