// The Fortran front end seen through the library: small sources, each
// visited alone, summarised per loop as the analysis reports it.
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Indexed by the integer that libzq_UsedVariable_getParallelPatternKind returns, so the order here
// must follow the library's numbering: kind 3 prints as "reduction". The words are part of the
// expected lines below, so renaming one means changing those as well.
const char *ComputeNames[] = {"none", "sequential", "forall", "reduction", "sparse",
                              "recurrence", "carried", "n/a"};
// Indexed in the same way by the result of libzq_MemoryAccess_getAccessType; 1 prints as
// "strided".
const char *AccessNames[] = {"seq", "strided", "invariant", "indirect", "nonseq", "n/a"};

// Takes ownership of S: the text is copied out before the string is disposed, so the result stays
// valid afterwards. A null S reads as an empty text.
std::string take(ZQOpaqueString *S) {
  std::string Out = S ? libzq_String_getData(S) : "";
  libzq_String_dispose(S);
  return Out;
}

// N is deduced from the table itself, so the bounds check follows when a word is added. A value
// outside the table, such as -1 or 6 for the six access names, gives "?" and shows up as a failed
// comparison instead of a read past the end.
template <size_t N> const char *nameOf(const char *(&Table)[N], int V) {
  return V >= 0 && static_cast<size_t>(V) < N ? Table[V] : "?";
}

// One line per loop: "L<depth> f<flops> m<mem> o<other>[~ when inexact]
// <par|seq> [var:pattern[/access of its first element use] ...]", one line
// per unsupported construct of a function ("! text"), and "error: text" for
// compilation errors.
struct Summary {
  // Lines holds what is finished, in the order the events arrive; Current is the loop line still
  // being built, and it joins Lines only when its analyzed section ends.
  std::vector<std::string> Lines;
  std::string Current;
  // Set on entering a loop scope and read when the analysis of that loop starts, because the later
  // handlers do not look at the scope again.
  int Depth = 0;

  // The library takes a plain function pointer, so the Summary travels as the user pointer given
  // to libzq_Project_visit and is cast back here. A different object passed there would make this
  // cast invalid.
  static int event(int Kind, void *Data, void *User, int Phase) {
    return static_cast<Summary *>(User)->on(Kind, Data, Phase);
  }
  // The callback owns the list it receives and disposes it after copying the texts it keeps.
  // Returning ZQVisit_Continue lets the visit go on after an error.
  static int messages(unsigned Kind, ZQOpaqueMessageList *L, void *User) {
    auto *S = static_cast<Summary *>(User);
    for (unsigned I = 0, N = libzq_MessageList_size(L); I < N; ++I) {
      ZQOpaqueMessage *M = libzq_MessageList_get(L, I);
      // Messages of a severity below 4 leave no trace, so an empty summary does not mean that the
      // visit had nothing to say.
      if (libzq_Message_getSeverity(M) >= 4)
        S->Lines.push_back("error: " + take(libzq_Message_getDefaultDescription(M)));
    }
    libzq_MessageList_dispose(L);
    return ZQVisit_Continue;
  }

  // Builds one loop line over several events, which must come in this order: loop scope (Depth),
  // analysis (starts Current, sets Par), section enter (counts), used variables, section exit
  // (stores the line). For a loop with a(i) = 1.0 and step 2, Current grows from "L1" to "L1 f0 m1
  // o2 par", then " i:none" and " a:forall/strided" follow.
  int on(int Kind, void *Data, int Phase) {
    // Only the answer 1 adds this line. It is added on entering the module, which is why the
    // expected lists have it before the constructs and loops of the functions.
    if (Kind == ZQEvent_Module && Phase == ZQPhase_Enter &&
        libzq_support_GetInputSourceSupport(static_cast<ZQOpaqueModule *>(Data), 0) == 1)
      Lines.push_back("partial support");
    if (Kind == ZQEvent_Scope && Phase == ZQPhase_Enter) {
      auto *S = static_cast<ZQOpaqueScope *>(Data);
      if (libzq_Scope_isLoopScope(S) != 1) {
        // Starts as null and the size is asked only of a list that is there, so a scope for which
        // none is handed out adds no line.
        ZQOpaqueMessageList *L = nullptr;
        libzq_Scope_getSupportLevel(S, &L);
        for (unsigned I = 0, N = L ? libzq_MessageList_size(L) : 0; I < N; ++I)
          Lines.push_back("! " + take(libzq_Message_getDefaultDescription(libzq_MessageList_get(L, I))));
        libzq_MessageList_dispose(L);
      } else {
        Depth = libzq_LoopScope_getLoopDepth(S);
      }
    }
    if (Kind == ZQEvent_Analysis && Phase == ZQPhase_Enter) {
      auto *A = static_cast<ZQOpaqueAnalysis *>(Data);
      // Assigns instead of appending, so each analysis begins a new line whatever Current held
      // before.
      Current = "L" + std::to_string(Depth);
      // The verdict is known here but printed after the counts, so it waits in Par until the
      // section event. Any answer other than 1 prints as "seq".
      Par = libzq_ScopeInsight_isAutoParallelizable(libzq_Analysis_getScopeInsight(A), 0) == 1;
    }
    if (Kind == ZQEvent_AnalyzedSection && Phase == ZQPhase_Enter) {
      auto *S = static_cast<ZQOpaqueAnalyzedSection *>(Data);
      // The "~" follows the last count without a blank and stands for all three: "o3~" marks the
      // whole count of the loop as inexact.
      Current += " f" + std::to_string(libzq_AnalyzedSection_getFLOPS(S)) + " m" +
                 std::to_string(libzq_AnalyzedSection_getMemFLOPS(S)) + " o" +
                 std::to_string(libzq_AnalyzedSection_getOtherOps(S)) +
                 (libzq_AnalyzedSection_isOpsCountComputationExact(S) == 1 ? "" : "~") +
                 (Par ? " par" : " seq");
    }
    // The phase is not tested, so every event of this kind appends the variable. The expected
    // lines rely on one event for each variable of a loop, and on the order in which the events
    // come.
    if (Kind == ZQEvent_UsedVariable) {
      auto *U = static_cast<ZQOpaqueUsedVariable *>(Data);
      ZQOpaqueVariable *V = libzq_UsedVariable_getVariable(U);
      ZQOpaqueIdentifer *Id = libzq_Variable_getName(V);
      Current += " " + take(libzq_Identifier_getName(Id)) + ":" +
                 nameOf(ComputeNames, libzq_UsedVariable_getParallelPatternKind(U));
      // The name is already copied into Current, so the identifier and the variable can be
      // released here.
      libzq_Identifier_dispose(Id);
      libzq_Variable_dispose(V);
      ZQOpaqueUsedVariableUseList *L = libzq_UsedVariable_getUses(U);
      // Looks for the first use that has a memory access and stops there, so later accesses of
      // another kind do not show. A variable without such a use, like a scalar or the a of a(:,
      // j), gets no "/" part.
      for (unsigned I = 0, N = libzq_UsedVariableUseList_size(L); I < N; ++I)
        if (ZQOpaqueMemoryAccess *M =
                libzq_UsedVariableUse_getMemoryAccess(libzq_UsedVariableUseList_get(L, I))) {
          Current += std::string("/") + nameOf(AccessNames, libzq_MemoryAccess_getAccessType(M));
          libzq_MemoryAccess_dispose(M);
          break;
        }
      libzq_UsedVariableUseList_dispose(L);
    }
    // The line is complete only now, since the variables are reported between enter and exit.
    // There is a single Current, so the section of one loop has to end before the analysis of the
    // next begins, for nested loops too.
    if (Kind == ZQEvent_AnalyzedSection && Phase == ZQPhase_Exit)
      Lines.push_back(Current);
    return ZQVisit_Continue;
  }
  // Carries the verdict from the analysis event to the section event of the same loop.
  bool Par = false;
};

// Files beside the source: name and content.
using Files = std::vector<std::pair<std::string, std::string>>;

// Runs one visit over a fresh directory that holds the source and the files beside it, and returns
// the summary lines. The suffix of Name matters: the tests use t.f90 for free form, t.f for fixed
// form and t.F90 for a source to preprocess. Extra goes into the command before "-c". If no
// directory can be made, the returned text matches no expectation, so the test fails with the
// reason.
std::vector<std::string> analyse(const std::string &Source, const std::string &Name,
                                 std::vector<const char *> Extra = {}, const Files &Beside = {}) {
  // mkdtemp writes the final name over the X's, so this must be a writable array, and Dir points
  // into it.
  char Template[] = "/tmp/zq-fortran-XXXXXX";
  const char *Dir = mkdtemp(Template);
  if (!Dir)
    return {"mkdtemp failed"};
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // visit opens the file.
  std::ofstream(std::string(Dir) + "/" + Name) << Source;
  for (const auto &[File, Content] : Beside)
    std::ofstream(std::string(Dir) + "/" + File) << Content;
  std::vector<const char *> Words = {"gfortran"};
  Words.insert(Words.end(), Extra.begin(), Extra.end());
  Words.push_back("-c");
  Words.push_back(Name.c_str());
  ZQOpaqueModuleConfig *C =
      libzq_ModuleConfig_create(Words.data(), static_cast<unsigned>(Words.size()), Dir, 0, nullptr);
  // The list ends with a null pointer and serves both as all configurations and as the selected
  // ones, so the source is visited alone.
  ZQOpaqueModuleConfig *List[] = {C, nullptr};
  ZQOpaqueProject *P = libzq_Project_create();
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(nullptr, 0);
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  Summary S;
  libzq_Project_visit(P, List, List, 1, Checks, CVC, 0, Summary::event, Summary::messages, &S);
  // Handles and directory go only after the visit has returned. S needs none of them by then,
  // because its lines are copies.
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  libzq_ModuleConfig_dispose(C);
  std::filesystem::remove_all(Dir);
  return S.Lines;
}

// Expected is compared as a whole and in order, so an extra, missing or moved line fails the case.
struct Case {
  const char *Name;
  const char *Source;
  std::vector<std::string> Expected;
};

// Counts are for one iteration of the loop, with inner loops multiplied by their trips. In the
// first case the inner body has 2 memory and 2 other operations; over 10 trips that makes m20 for
// the outer loop, and o22 with the outer loop's own 2. Loop indices come first in a line, and
// variables read on the right of an assignment come before the one assigned: "k y c x" for x(k) =
// y(k) * c.
const Case Cases[] = {
    {"column-major walk: the first subscript is contiguous",
     "subroutine s(a, b)\n  real :: a(20, 10), b(10, 20)\n  do j = 1, 20\n    do i = 1, 10\n"
     "      b(i, j) = a(j, i)\n    end do\n  end do\nend\n",
     {"L1 f0 m20 o22 par j:none i:none a:none/strided b:forall/seq",
      "L2 f0 m2 o2 par i:none j:none a:none/strided b:forall/seq"}},
    {"stride from the step, trip count rounds up",
     "subroutine s(a, n)\n  integer :: n\n  real :: a(n)\n  do i = 1, 9, 2\n    a(i) = 1.0\n  end do\nend\n",
     {"L1 f0 m1 o2 par i:none a:forall/strided"}},
    {"implicit typing and old-style declarations",
     "subroutine s\n  implicit double precision (a-h, o-z)\n  dimension x(100), y(100)\n"
     "  do k = 1, 100\n    x(k) = y(k) * c\n  end do\nend\n",
     {"L1 f1 m2 o2 par k:none y:none/seq c:none x:forall/seq"}},
    {"integer arithmetic counts as other operations",
     "subroutine s(k)\n  integer :: k(50)\n  do i = 1, 50\n    k(i) = k(i) + 1\n  end do\nend\n",
     {"L1 f0 m2 o3 par i:none k:forall/seq"}},
    {"updates in place: chains, commuted, subtracted",
     "function f(a, b) result(s)\n  real :: a(10), b(10), s, t, u\n  do i = 1, 10\n"
     "    s = s + a(i) + b(i)\n    t = a(i) + t\n    u = u - b(i)\n  end do\nend\n",
     {"L1 f4 m4 o2 par i:none a:none/seq b:none/seq s:reduction t:reduction u:reduction"}},
    {"max and min of the variable itself are reductions",
     "subroutine s(a, m, k)\n  real :: a(10), m\n  integer :: k(10), low\n  do i = 1, 10\n"
     "    m = max(m, a(i))\n    low = min(k(i), low, 7)\n  end do\nend\n",
     {"L1 f1 m2 o3~ par i:none a:none/seq m:reduction k:none/seq low:reduction"}},
    {"logical reductions",
     "subroutine s(a, all, any)\n  real :: a(10)\n  logical :: all, any\n  do i = 1, 10\n"
     "    all = all .and. a(i) > 0\n    any = (a(i) < 0) .or. any\n  end do\nend\n",
     {"L1 f0 m2 o6 par i:none a:none/seq all:reduction any:reduction"}},
    {"sparse update through an index array",
     "subroutine s(a, idx)\n  real :: a(100)\n  integer :: idx(10)\n  do i = 1, 10\n"
     "    a(idx(i)) = a(idx(i)) + 2.0\n  end do\nend\n",
     {"L1 f1 m3 o2 par i:none idx:none/seq a:sparse/indirect"}},
    {"exit leaves the loop early",
     "subroutine s(a)\n  real :: a(10)\n  do i = 1, 10\n    if (a(i) < 0) exit\n    a(i) = 0\n  end do\nend\n",
     {"L1 f0 m2 o3~ seq i:none a:forall/seq"}},
    {"do while has no induction variable",
     "subroutine s(a)\n  real :: a(10)\n  i = 1\n  do while (i < 10)\n    a(i) = 0\n    i = i + 1\n  end do\nend\n",
     {"L1 f0 m1 o2 seq i:recurrence a:carried/nonseq"}},
    {"do concurrent: every index private, trip counts multiplied",
     "subroutine s(a)\n  real :: a(4, 5)\n  do concurrent (i = 1:4, j = 1:5)\n    a(i, j) = 2.0 * a(i, j)\n  end do\nend\n",
     {"L1 f1 m2 o4 par i:none j:none a:forall/seq"}},
    {"do concurrent: local names are private to each iteration",
     "subroutine s(a)\n  real :: a(10), t\n  do concurrent (i = 1:10) local(t)\n"
     "    if (a(i) > 0) t = a(i)\n    a(i) = t\n  end do\nend\n",
     {"L1 f0 m3 o3~ par i:none a:forall/seq t:none"}},
    {"labelled loops sharing their end",
     "subroutine s(a)\n  real :: a(3, 3)\n  do 10 j = 1, 3\n  do 10 i = 1, 3\n    a(i, j) = 0.0\n10 continue\nend\n",
     {"L1 f0 m3 o8 par j:none i:none a:forall/seq", "L2 f0 m1 o2 par i:none j:none a:forall/seq"}},
    {"a block's own variable is private to the loop",
     "subroutine s(a)\n  real :: a(10)\n  do i = 1, 10\n    block\n      real :: t\n"
     "      t = a(i) * 2\n      a(i) = t\n    end block\n  end do\nend\n",
     {"L1 f1 m2 o2 par i:none a:forall/seq t:none"}},
    {"a pure procedure of the file with intent(in) arguments is no unknown call",
     "module m\ncontains\n  pure real function sq(x)\n    real, intent(in) :: x\n    sq = x * x\n  end function\n"
     "  subroutine s(a)\n    real :: a(10)\n    do i = 1, 10\n      a(i) = sq(a(i))\n    end do\n  end subroutine\nend module\n",
     {"L1 f0 m2 o2 par i:none a:forall/seq"}},
    {"an unknown procedure may change its arguments",
     "subroutine s(a)\n  real :: a(10)\n  do i = 1, 10\n    call g(a(i))\n  end do\nend\n",
     {"L1 f0 m2 o2~ seq i:none a:carried/seq"}},
    {"a call with an alternate return is a jump",
     "subroutine s(a)\n  real :: a(10)\n  do i = 1, 10\n    call g(a(i), *10)\n  end do\n10 return\nend\n",
     {"partial support", "! unsupported: goto statement", "L1 f0 m2 o2~ seq i:none a:carried/seq"}},
    {"math intrinsics count one operation and make the count inexact",
     "subroutine s(a)\n  real :: a(10)\n  do i = 1, 10\n    a(i) = sqrt(a(i)) + exp(-a(i))\n  end do\nend\n",
     {"L1 f4 m3 o2~ par i:none a:forall/seq"}},
    {"components of derived types have their declared types",
     "module shapes\n  type :: particle\n    real(8) :: x, v\n    integer :: id\n  end type\ncontains\n"
     "  subroutine push(p, n, dt)\n    integer :: n\n    type(particle) :: p(n)\n    real(8) :: dt\n"
     "    do i = 1, n\n      p(i)%x = p(i)%x + dt * p(i)%v\n      p(i)%id = p(i)%id + 1\n    end do\n"
     "  end subroutine\nend module\n",
     {"L1 f2 m5 o3 par i:none dt:none p:forall/seq"}},
    {"array syntax in a loop makes its count inexact",
     "subroutine s(a, b)\n  real :: a(10, 20), b(10, 20)\n  do j = 1, 20\n"
     "    b(:, j) = a(:, j) * 2\n  end do\nend\n",
     {"L1 f1 m0 o2~ seq j:none a:none b:carried"}},
    {"named constants are values",
     "subroutine s(a)\n  integer, parameter :: n = 2 * 4\n  real :: a(n)\n  do i = 1, n\n    a(i) = n\n  end do\nend\n",
     {"L1 f0 m1 o2 par i:none a:forall/seq"}},
    {"unsupported constructs, in source order",
     "subroutine s(x, k)\n  real :: x, y\n  common /c/ y\n  equivalence (x, y)\n  f(t) = t + 1\n"
     "  go to (10, 20) k\n10 assign 20 to k\n20 if (x) 30, 30, 30\n30 return\nend\n",
     {"partial support", "! unsupported: COMMON block", "! unsupported: EQUIVALENCE statement",
      "! unsupported: statement function", "! unsupported: computed GOTO",
      "! unsupported: assigned GOTO", "! unsupported: arithmetic IF"}},
    {"an array of another file's module assigned first is no statement function",
     "subroutine s\n  use iso_c_binding\n  implicit none\n  integer :: i\n  grid(1) = 0\n"
     "  do i = 2, 10\n    grid(i) = grid(i - 1)\n  end do\nend\n",
     {"L1 f0 m2 o3 seq i:none grid:recurrence/seq"}},
    {"a recursive call", "recursive subroutine r(n)\n  if (n > 0) call r(n - 1)\nend\n",
     {"partial support", "! unsupported: recursive call"}},
    {"a common block in a module makes the support partial",
     "module m\n  real :: x\n  common /c/ x\nend module\n", {"partial support"}},
    {"syntax errors are compilation errors", "subroutine s\n  x = (1\nend\n",
     {"error: syntax error: unexpected 'x = (1'"}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const Case &C, std::ostream *OS) { *OS << C.Name; }

class FortranAnalysis : public ::testing::TestWithParam<Case> {};

// Every case is written as t.f90 and therefore read as free form; fixed-form and preprocessed
// sources have tests of their own below.
TEST_P(FortranAnalysis, SummarisesLoops) {
  const Case &C = GetParam();
  EXPECT_EQ(analyse(C.Source, "t.f90"), C.Expected) << C.Name << "\n" << C.Source;
}

// No name generator is given, so the tests are numbered by their place in the table. Inserting a
// case in the middle shifts the numbers of those after it, which matters to test filters.
INSTANTIATE_TEST_SUITE_P(Cases, FortranAnalysis, ::testing::ValuesIn(Cases));

TEST(FortranSource, FixedFormContinuationAndComments) {
  // Columns past 72 are no part of the statement.
  std::string Long = "         A(I) = A(I) +";
  // Long has 22 characters, so 50 blanks are added and IGNORED begins in column 73, the first one
  // past the statement.
  Long += std::string(72 - Long.size(), ' ') + "IGNORED\n";
  std::string Source = "C comment\n"
                       "      SUBROUTINE S(A)\n"
                       "      REAL A(10)\n"
                       "* another comment\n"
                       "      DO 10 I = 1,\n"
                       "     &          10\n" +
                       Long +
                       "D     PRINT *, 'debugging line, a comment'\n"
                       "     !          1.0\n"
                       "   10 CONTINUE\n"
                       "      END\n";
  // The single flop shows that the statement was joined to A(I) = A(I) + 1.0: the "!" in column 6
  // is a continuation mark there, and the D line in between does not end the statement.
  EXPECT_EQ(analyse(Source, "t.f"),
            std::vector<std::string>{"L1 f1 m2 o2 par i:none a:forall/seq"});
}

TEST(FortranSource, PreprocessedWithTheCommandsMacros) {
  const char *Source = "subroutine s(a)\n  real :: a(10)\n  do i = 1, 10\n"
                       "#ifdef SCALE\n    a(i) = a(i) * 2.0\n#else\n    a(i) = 0\n#endif\n"
                       "  end do\nend\n";
  // The macro selects the multiplication: one flop, and a load and a store of a(i).
  EXPECT_EQ(analyse(Source, "t.F90", {"-DSCALE"}),
            std::vector<std::string>{"L1 f1 m2 o2 par i:none a:forall/seq"});
  // The same source without the macro keeps only the store of zero, hence f0 m1.
  EXPECT_EQ(analyse(Source, "t.F90"), std::vector<std::string>{"L1 f0 m1 o2 par i:none a:forall/seq"});
}

TEST(FortranSource, IncludeFilesBelongToTheirUnit) {
  // The array and its common block come from the include file: a reduction
  // over it, not a call of an unknown function.
  const char *Source = "subroutine s(t)\n  include 'data.inc'\n  real :: t\n  do i = 1, 100\n"
                       "    t = t + q(i)\n  end do\nend\n";
  // Written into the directory that the command runs in, under the name the include line gives.
  Files Inc = {{"data.inc", "  real :: q(100)\n  common /data/ q\n"}};
  EXPECT_EQ(analyse(Source, "t.f90", {}, Inc),
            (std::vector<std::string>{"partial support", "! unsupported: COMMON block",
                                      "L1 f1 m1 o2 par i:none q:none/seq t:reduction"}));
}

TEST(FortranSource, ModuleSourcesLastOneVisit) {
  // The second visit no longer has the configurations of the first, which
  // provided the module its input uses: their sources must not be read.
  char Template[] = "/tmp/zq-fortran-XXXXXX";
  // The files stay on disk through both visits, so m.f90 could still be read during the second
  // one; only its configuration is gone.
  const char *Dir = mkdtemp(Template);
  ASSERT_NE(Dir, nullptr);
  std::ofstream(std::string(Dir) + "/m.f90") << "module m\n  integer, parameter :: k = 4\nend module\n";
  std::ofstream(std::string(Dir) + "/u.f90")
      << "subroutine u(a)\n  use m\n  real :: a(k)\n  do i = 1, k\n    a(i) = 0\n  end do\nend\n";
  std::ofstream(std::string(Dir) + "/v.f90") << "subroutine v\nend\n";
  auto Config = [&](const char *File) {
    std::vector<const char *> W = {"gfortran", "-c", File};
    return libzq_ModuleConfig_create(W.data(), 3, Dir, 0, nullptr);
  };
  // One project serves both visits, since the test is about what it keeps from one to the next. A
  // new project for the second visit would prove nothing.
  ZQOpaqueProject *P = libzq_Project_create();
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(nullptr, 0);
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  Summary First, Second;
  {
    // M is only in the list of all configurations, while V is also selected, so m.f90 takes part
    // as a possible provider of modules and is not visited for its own sake.
    ZQOpaqueModuleConfig *M = Config("m.f90"), *V = Config("v.f90");
    ZQOpaqueModuleConfig *All[] = {M, V, nullptr};
    ZQOpaqueModuleConfig *Selected[] = {V, nullptr};
    libzq_Project_visit(P, All, Selected, 1, Checks, CVC, 0, Summary::event, Summary::messages, &First);
    // Disposed before the second visit while the project lives on, so nothing the project still
    // holds may refer to these configurations.
    libzq_ModuleConfig_dispose(M);
    libzq_ModuleConfig_dispose(V);
  }
  {
    // Only u.f90 is known to this visit. If module m were still found, k would be 4 and the loop
    // would add an "L1" line to Second.
    ZQOpaqueModuleConfig *U = Config("u.f90");
    ZQOpaqueModuleConfig *All[] = {U, nullptr};
    libzq_Project_visit(P, All, All, 1, Checks, CVC, 0, Summary::event, Summary::messages, &Second);
    libzq_ModuleConfig_dispose(U);
  }
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  std::filesystem::remove_all(Dir);
  // v.f90 has no loop and no unsupported construct, so a visit without errors leaves no lines.
  EXPECT_EQ(First.Lines, std::vector<std::string>{});
  // The module is missing now: no module, no loops.
  EXPECT_EQ(Second.Lines, std::vector<std::string>{});
}

} // namespace
