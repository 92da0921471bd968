/*
 * Checks the counters of code lines for C and Fortran text, and the counter for files, which
 * chooses the rules by language and, for Fortran, by file extension. The tests run tables of short
 * texts with their expected counts. Blank lines and lines holding only a comment add nothing, but
 * directives in Fortran comments do count.
 */
#include "support/LineCounting.h"
#include "TempFiles.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

struct Case {
  const char *Text;
  uint32_t Lines;
};

TEST(LineCounting, C) {
  const Case Cases[] = {
      {"", 0},
      {"a", 1},
      {"a\n", 1},
      {"\n \t\r\n", 0},
      {"int a; /* x\n y */ int b;\n", 1},
      {"// only\n\n#include <x>\n", 1},
      {"/* a\n b */\n", 0},
      {"/* unterminated\n int a;\n", 0},
      {"a / b\n/\n", 1},
      {"puts(\"a\\\nb\");\nx;\n", 2},
      {"s = \"C:\\\\\";\nx;\n", 2},
      {"s = \"/* not a comment\";\nx;\n", 2},
      {"c = '\"';\nx;\n", 2},
      {"n = 1'000;\nx;\n", 2},
      {"int a; // trailing\n", 1},
      {"x /* c */\n", 1},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(countCSourceLines(C.Text), C.Lines) << C.Text;
}

TEST(LineCounting, Fortran) {
  // In free form "C     comment" counts as code, while lines of bare "C", "*" or "cc*" do not. The
  // word "contains" must not be mistaken for a comment because of its first letter.
  const Case Cases[] = {
      {"", 0},
      {"!$omp parallel\nx = 1\n", 1},
      {"!OMP directive\n", 1},
      {"!hpf$ distribute\n", 1},
      {"  ! comment\n", 0},
      {"print *, 'a!'\n", 1},
      {"x = 1 ! set x\n", 1},
      {"C     comment\n", 1},
      {"C\n*\ncc*\n", 0},
      {"call f()\ncontains\n", 2},
      {"x = a + &\n    b\n", 2},
      {"\n\n\ny", 1},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(countFortranSourceLines(C.Text), C.Lines) << C.Text;
}

// Fixed form: a comment indicator in column 1 makes the whole line a
// comment (a large fixed-form library counted its comment lines as code).
TEST(LineCounting, FixedFormFortran) {
  // Directives keep counting after any of the indicators shown, as in C$OMP, *$acc and c$hpf.
  const Case Cases[] = {
      {"C     comment\n", 0},
      {"c     comment with code words: do i = 1, n\n", 0},
      {"*     comment\n!     comment\n", 0},
      {"      x = 1\nC     set x\n      y = x\n", 2},
      {"C$OMP PARALLEL DO\n*$acc kernels\nc$hpf distribute\n", 3},
      {"      call f()\n      continue\n", 2},
      {"     +  b\n", 1},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(countFortranSourceLines(C.Text, /*FixedForm=*/true), C.Lines)
        << C.Text;
}

TEST(LineCounting, FixedFormByExtension) {
  testutil::TempDir Dir;
  // The first line is a comment in fixed form only, so a.f and a.FOR give 1 and a.f90 gives 2.
  std::string Text = "C     comment\n      x = 1\n";
  EXPECT_EQ(countFileLinesOfCode(Dir.write("a.f", Text), SourceLanguage::Fortran), 1u);
  EXPECT_EQ(countFileLinesOfCode(Dir.write("a.FOR", Text), SourceLanguage::Fortran), 1u);
  EXPECT_EQ(countFileLinesOfCode(Dir.write("a.f90", Text), SourceLanguage::Fortran), 2u);
  // The ".f" of a directory name must not decide the form.
  EXPECT_FALSE(hasFixedFormExtension("dir.f/a.f90"));
}

TEST(LineCounting, FileByLanguage) {
  testutil::TempDir Dir;
  // The same text counts differently: "//" is a comment in C only, "!" in
  // Fortran only.
  std::string Path = Dir.write("mixed.txt", "// c\n! f\n! g\nx\n");
  EXPECT_EQ(countFileLinesOfCode(Path, SourceLanguage::C), 3u);
  EXPECT_EQ(countFileLinesOfCode(Path, SourceLanguage::Cxx), 3u);
  EXPECT_EQ(countFileLinesOfCode(Path, SourceLanguage::Fortran), 2u);
  // An unhandled language and an unreadable file both give 0, just as an empty file does.
  EXPECT_EQ(countFileLinesOfCode(Path, SourceLanguage::Other), 0u);
  EXPECT_EQ(countFileLinesOfCode(Dir.path() + "/none.c", SourceLanguage::C),
            0u);
}

} // namespace
