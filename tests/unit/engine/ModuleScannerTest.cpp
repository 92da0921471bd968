// The Fortran module scanner: the statements it must read and the text it
// must not take for statements, in free and fixed form.
#include "frontend/fortran/ModuleScanner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zq;

// Keeps the order of the names, so the expected strings fix the order in which the scanner reports
// them as well as the set.
std::string join(const std::vector<std::string> &Names) {
  std::string Out;
  for (const std::string &N : Names)
    Out += (Out.empty() ? "" : " ") + N;
  return Out;
}

// Provides and Uses hold space-separated names in the form that join produces; an empty string
// means that no name may be reported.
struct Case {
  const char *Name;
  bool FixedForm;
  const char *Source;
  const char *Provides;
  const char *Uses;
};

// Names are compared in lower case, so "MODULE Alpha" must give "alpha". In the continued string
// the quote stays open across the line break, so the first semicolon is still text and only the
// one after the closing quote starts a statement. The fixed-form rows depend on exact columns: a
// label sits in columns 1 to 5, a continuation mark in column 6, and text past column 72 is
// ignored. After a tab, a digit marks the continuation. Keep the blanks when editing these
// strings.
const Case Cases[] = {
    {"module and use", false, "module a\n  use b\n  use :: c, only: x\nend module a\n", "a", "b c"},
    {"module procedure, function and subroutine are no modules", false,
     "interface\n  module procedure f\nend interface\nmodule function g()\n", "", ""},
    {"submodule uses its parent", false, "submodule (parent:child) grandchild\n", "", "parent"},
    {"intrinsic nature is left out, non_intrinsic kept", false,
     "use, intrinsic :: iso_c_binding\nuse, non_intrinsic :: mine\n", "", "mine"},
    {"letter case", false, "MODULE Alpha\nUSE Beta\n", "alpha", "beta"},
    {"semicolons", false, "module a; use b; use c\n", "a", "b c"},
    {"free-form continuation", false, "use &\n   ! a comment between\n  & mod_a, &\n only: x\n",
     "", "mod_a"},
    {"strings are not statements", false, "print *, '; use fake'; use real\n", "", "real"},
    {"a ! inside a string is no comment", false, "print *, 'a!b'; use after\n", "", "after"},
    {"comments", false, "x = 1 ! ; use fake\n! module fake\n", "", ""},
    {"string continued over lines", false, "s = 'a &\n  &; use fake'; use real\n", "", "real"},
    {"variables named like keywords", false, "use = 1\nmodule = 2\nuse(1) = 3\n", "", ""},
    {"preprocessor lines are skipped", false, "#define use\nuse a\n", "", "a"},
    {"fixed-form comment lines", true, "C     use fake\n*     use fake\nc$    use fake\n      use real\n",
     "", "real"},
    {"fixed-form continuation in column 6", true, "      use\n     &  mod_b\n", "", "mod_b"},
    {"fixed-form label and sequence numbers", true,
     "      module seq                                                        00000010\n"
     "   10 use other\n",
     "seq", "other"},
    {"fixed-form tab format", true, "\tuse\n\t1 tabbed\n", "", "tabbed"},
};

TEST(ModuleScannerTest, Statements) {
  for (const Case &C : Cases) {
    FortranSourceForm Form;
    // The scanner receives bare text with no file name, so the row has to state the source form.
    Form.FixedForm = C.FixedForm;
    FortranModules M = scanFortranModuleText(C.Source, Form);
    EXPECT_EQ(join(M.Provides), C.Provides) << C.Name;
    EXPECT_EQ(join(M.Uses), C.Uses) << C.Name;
  }
}

// External procedures (outside modules, programs and interface blocks) and
// the names a source calls.
TEST(ModuleScannerTest, ExternalProceduresAndCalls) {
  // This local table hides the file-level one of the same name. A call counts wherever it stands:
  // "if (x > 0) call c" gives c, and body is listed as called although its interface declaration
  // keeps it out of the procedures. Ends must be matched to their blocks for the later names to
  // come out right: "last" is external only because the END before it closes "after", and F only
  // because a plain END closes the BLOCK DATA unit.
  struct {
    const char *Name;
    bool FixedForm;
    const char *Source;
    const char *Procedures;
    const char *Calls;
  } Cases[] = {
      {"subroutines and functions with prefixes and types", false,
       "subroutine a(x)\n  call b(x); if (x > 0) call c\nend subroutine a\n"
       "recursive integer function f(n) result(r)\nend function\n"
       "real(kind=8) function g(y)\nend\npure subroutine h\nend subroutine\n",
       "a f g h", "b c"},
      {"module, program, internal and interface-body procedures are not external", false,
       "module m\ncontains\n  subroutine inm\n  end subroutine\nend module\n"
       "program p\n  interface\n    subroutine body(x)\n    end subroutine\n  end interface\n"
       "  call body(1)\ncontains\n  subroutine inner\n  end subroutine\nend program\n"
       "subroutine after\n  interface\n    module procedure q\n  end interface\ncontains\n"
       "  function local(z)\n  end function\nend subroutine\nfunction last()\nend function\n",
       "after last", "body"},
      {"declarations and assignments are not procedures", false,
       "subroutine s\n  real :: function_value\n  procedure(real), pointer :: fp\n"
       "  function = 1\n  end block\nend subroutine\nsubroutine t\nend\n",
       "s t", ""},
      {"fixed form: labels, plain END, blocks", true,
       "      SUBROUTINE SOLVE(N)\n   10 CALL STEP(N)\n      END\n      BLOCK DATA INIT\n"
       "      END\n      DOUBLE PRECISION FUNCTION F(X)\n      END\n",
       "solve f", "step"},
  };
  for (const auto &C : Cases) {
    FortranSourceForm Form;
    Form.FixedForm = C.FixedForm;
    FortranModules M = scanFortranModuleText(C.Source, Form);
    EXPECT_EQ(join(M.Procedures), C.Procedures) << C.Name;
    EXPECT_EQ(join(M.Calls), C.Calls) << C.Name;
  }
}

// A use inside #ifdef counts when the command selects the branch.
TEST(ModuleScannerTest, SeesThroughThePreprocessor) {
  // mkdtemp replaces the trailing X characters in place, so the template has to be a writable
  // string and holds the real directory name afterwards.
  std::string Template = (std::filesystem::temp_directory_path() / "talvo-modscan-XXXXXX").string();
  ASSERT_NE(mkdtemp(Template.data()), nullptr);
  std::filesystem::path Dir = Template;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before any scan reads it.
  std::ofstream(Dir / "p.F90") << "module p\n#ifdef HAVE_MPI\n  use mpi\n#else\n  use serial\n#endif\n"
                                  "  include 'uses.inc'\nend module\n";
  // Included as it is: its "#ifdef" is no directive to the compiler.
  std::ofstream(Dir / "uses.inc") << "#ifdef NEVER\n  use, intrinsic :: iso_c_binding\n  use tools\n";
  // Without the define the #else branch is taken, giving serial; with it, mpi. With -nocpp neither
  // branch is dropped, so both names appear in source order. "tools" is found in each run because
  // the Fortran include is read without preprocessing, and iso_c_binding is left out as intrinsic.
  struct {
    std::vector<std::string> Words;
    const char *Uses;
  } Commands[] = {{{"gfortran", "-c", "p.F90"}, "serial tools"},
                  {{"gfortran", "-DHAVE_MPI", "-c", "p.F90"}, "mpi tools"},
                  {{"gfortran", "-nocpp", "-c", "p.F90"}, "mpi serial tools"}};
  for (const auto &C : Commands) {
    std::unique_ptr<ZQOpaqueInvocation> Inv = parseInvocation(C.Words, Dir.string());
    ASSERT_TRUE(Inv);
    FortranModules M = scanFortranModules(*Inv, 0);
    EXPECT_TRUE(M.Readable);
    EXPECT_EQ(join(M.Provides), "p");
    EXPECT_EQ(join(M.Uses), C.Uses) << C.Words[1];
  }
  // This overload takes a path instead of an invocation; a file that does not exist is reported
  // through Readable.
  EXPECT_FALSE(scanFortranModules((Dir / "missing.f90").string()).Readable);
  // A source that is there but empty, with a preprocessing error.
  std::ofstream(Dir / "empty.F90") << "";
  // The file named by -include does not exist, so preprocessing fails although empty.F90 itself
  // can be opened. Readable must still be true: it tells whether the source is there, not whether
  // preprocessing succeeded or gave any text.
  std::unique_ptr<ZQOpaqueInvocation> Empty =
      parseInvocation({"gfortran", "-include", "nothere.h", "-c", "empty.F90"}, Dir.string());
  EXPECT_TRUE(scanFortranModules(*Empty, 0).Readable);
  // Removal comes last because the scans above, including the one for the empty source, read from
  // this directory.
  std::filesystem::remove_all(Dir);
}

} // namespace
