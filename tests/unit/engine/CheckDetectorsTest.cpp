// The engine's checks seen through the library: small sources, each visited
// alone with every check asked for, one line per check. A table of cases
// per check: where it fires and where it must stay silent, in free and
// fixed form and in preprocessed sources.
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Takes over the string: the text is copied before the library's object is disposed of. A null
// string reads as empty text.
std::string take(ZQOpaqueString *S) {
  std::string Out = S ? libzq_String_getData(S) : "";
  libzq_String_dispose(S);
  return Out;
}

// Takes over the position and disposes of it, so a caller may pass each position once and must not
// use it afterwards.
std::string lineOf(ZQOpaquePosition *P) {
  std::string Out = std::to_string(libzq_Position_getLine(P));
  libzq_Position_dispose(P);
  return Out;
}

// "ZQR008 3" (identifier and line of the first position), then
// " {title@line, ...}" for related code and " [construct@line, ...]" for
// legacy constructs; "error" for a compilation error.
struct Collector {
  // One entry for each check, in the order the library reports them, and one "error" for each
  // message list that holds an error.
  std::vector<std::string> Lines;
  bool Suggestions = false; // each line ends with ": suggestion"

  // Static, because the library calls plain functions; User is the Collector that was given to
  // libzq_Project_visit. Events other than checks are passed over, and the answer is Continue each
  // time so that the whole project gets visited.
  static int event(int Kind, void *Data, void *User, int) {
    if (Kind == ZQEvent_Check)
      static_cast<Collector *>(User)->check(static_cast<ZQOpaqueCheck *>(Data));
    return ZQVisit_Continue;
  }
  static int messages(unsigned, ZQOpaqueMessageList *L, void *User) {
    // A single bad source can give several messages. Leaving the loop at the first one of severity
    // 4 or more keeps the result at one "error" line, so the expected lists do not depend on how
    // many messages the compiler prints. Milder messages add nothing.
    for (unsigned I = 0, N = libzq_MessageList_size(L); I < N; ++I)
      if (libzq_Message_getSeverity(libzq_MessageList_get(L, I)) >= 4) {
        static_cast<Collector *>(User)->Lines.push_back("error");
        break;
      }
    // The callback owns the list, so it is released here on both ways out of the loop, after the
    // last message has been read.
    libzq_MessageList_dispose(L);
    return ZQVisit_Continue;
  }

  // Turns one check into a line of text that the tables can compare. The text identifier comes
  // from the library and does not follow from the number that the tests ask for: check 8 reads
  // ZQR008, but check 53 reads ZQR063 and check 60 reads ZQR074. Cases therefore name the number
  // in their list of identifiers and the text in their expected lines.
  void check(ZQOpaqueCheck *C) {
    std::string Line = libzq_CheckID_getTextID(libzq_Check_getID(C));
    // The list and the position taken from it are released separately: lineOf disposes of the
    // position, and the list goes after it.
    ZQOpaquePositionList *Ps = libzq_Check_getPositions(C);
    Line += " " + lineOf(libzq_PositionList_get(Ps, 0));
    libzq_PositionList_dispose(Ps);
    // Each group of related code gets braces of its own, so a check with two groups reads like "{p
    // => a(:, j)@9} {p(i)@11}".
    for (unsigned I = 0, N = libzq_Check_getNumRelatedCodes(C); I < N; ++I) {
      ZQOpaqueCheckRelatedCode *B = libzq_Check_getIthRelatedCode(C, I);
      Line += " {";
      for (unsigned J = 0, M = libzq_CheckRelatedCode_getNumCodeLines(B); J < M; ++J) {
        ZQOpaqueCheckRelatedCodeItem *It = libzq_CheckRelatedCode_getIthCodeLine(B, J);
        // A title may be empty, which leaves only the line, as in "{@2, @6}" for the statements of
        // a COMMON block.
        Line += (J ? ", " : "") + take(libzq_CheckRelatedCodeItem_getTitle(It)) + "@" +
                lineOf(libzq_CheckRelatedCodeItem_getPosition(It));
      }
      Line += "}";
    }
    // The square brackets are left out when a check carries no legacy constructs, so most expected
    // lines end after the related code.
    if (unsigned N = libzq_Check_getNumLegacyConstructs(C)) {
      Line += " [";
      for (unsigned I = 0; I < N; ++I) {
        ZQOpaqueCheckLegacyConstruct *L = libzq_Check_getIthLegacyConstruct(C, I);
        Line += std::string(I ? ", " : "") +
                libzq_LegacyFortranConstruct_getName(libzq_CheckLegacyConstruct_getOffense(L)) +
                "@" + lineOf(libzq_CheckLegacyConstruct_getPosition(L));
      }
      Line += "]";
    }
    // Off by default, so that the wording of a suggestion is compared only in the cases that are
    // about it.
    if (Suggestions)
      Line += ": " + take(libzq_Check_getSuggestion(C));
    Lines.push_back(Line);
  }
};

// The checks of one source compiled alone; only those of the given
// identifiers are listed.
std::vector<std::string> checksOf(const std::string &Source, const std::string &Name,
                                  std::vector<ZQCheckID> Ids,
                                  std::vector<ZQCheckID> Suppressed = {},
                                  bool Suggestions = false) {
  // mkdtemp writes the directory's final name over the X characters, so this must be a writable
  // array, and Dir points into it. Each call gets a directory of its own, which lets many cases
  // use the same file name "a.f90".
  char Template[] = "/tmp/zq-checks-XXXXXX";
  const char *Dir = mkdtemp(Template);
  if (!Dir)
    return {"mkdtemp failed"};
  // The stream is a temporary that is destroyed, and so closed, at the end of this statement. The
  // file is complete before the library compiles it.
  std::ofstream(std::string(Dir) + "/" + Name) << Source;
  // Only .c and .cpp are told apart; other suffixes go to gfortran, which itself takes .f as fixed
  // form, .f90 as free form, and the capital .F and .F90 as sources to preprocess. The command
  // defines no macros, so an #ifdef on a name that the source does not define leaves its branch
  // out.
  const char *Compiler = Name.ends_with(".c") ? "gcc" : Name.ends_with(".cpp") ? "g++" : "gfortran";
  std::vector<const char *> Words = {Compiler, "-c", Name.c_str()};
  ZQOpaqueModuleConfig *Config =
      libzq_ModuleConfig_create(Words.data(), static_cast<unsigned>(Words.size()), Dir, 0, nullptr);
  // The null entry ends the list.
  ZQOpaqueModuleConfig *List[] = {Config, nullptr};
  ZQOpaqueProject *P = libzq_Project_create();
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size()));
  ZQOpaqueChecksVisitConfig *CVC = libzq_ChecksVisitConfig_create();
  ZQOpaqueCheckIDList *Off =
      libzq_CheckIDList_create(Suppressed.data(), static_cast<unsigned>(Suppressed.size()));
  // With the default empty list nothing is suppressed, and the checks in Ids decide alone what is
  // reported.
  libzq_ChecksVisitConfig_suppress(CVC, Off);
  libzq_CheckIDList_dispose(Off);
  Collector Out;
  Out.Suggestions = Suggestions;
  libzq_Project_visit(P, List, List, 1, Checks, CVC, 1, Collector::event, Collector::messages, &Out);
  // Released only after the visit that uses them, with the project going before its configuration.
  // The directory is removed last, and the lines returned are copies that need none of these
  // objects.
  libzq_ChecksVisitConfig_dispose(CVC);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  libzq_ModuleConfig_dispose(Config);
  std::filesystem::remove_all(Dir);
  return Out.Lines;
}

// The checks of sources compiled one per command, as one project.
std::vector<std::string> checksOfProject(const std::vector<std::pair<std::string, std::string>> &Files,
                                         std::vector<ZQCheckID> Ids) {
  // All files share one directory and one project, but each has its own command, so a procedure
  // defined in one source can be known to the callers in another. The lines returned carry no file
  // name; a case has to tell its files apart by check and line number.
  char Template[] = "/tmp/zq-checks-XXXXXX";
  const char *Dir = mkdtemp(Template);
  if (!Dir)
    return {"mkdtemp failed"};
  std::vector<ZQOpaqueModuleConfig *> List;
  for (const auto &[Name, Source] : Files) {
    std::ofstream(std::string(Dir) + "/" + Name) << Source;
    // Every file is compiled as Fortran here, whatever its suffix; the suffix still chooses
    // between fixed and free form and decides on preprocessing.
    std::vector<const char *> Words = {"gfortran", "-c", Name.c_str()};
    List.push_back(libzq_ModuleConfig_create(Words.data(), static_cast<unsigned>(Words.size()), Dir,
                                             0, nullptr));
  }
  // The number of configurations is not passed to the visit, so the null entry is what ends the
  // list. It also means that List holds one entry more than there are files.
  List.push_back(nullptr);
  ZQOpaqueProject *P = libzq_Project_create();
  ZQOpaqueCheckIDList *Checks = libzq_CheckIDList_create(Ids.data(), static_cast<unsigned>(Ids.size()));
  Collector Out;
  // No visit configuration is given, so nothing can be suppressed in a project test.
  libzq_Project_visit(P, List.data(), List.data(), 1, Checks, nullptr, 1, Collector::event,
                      Collector::messages, &Out);
  libzq_CheckIDList_dispose(Checks);
  libzq_Project_dispose(P);
  for (ZQOpaqueModuleConfig *C : List)
    if (C)
      libzq_ModuleConfig_dispose(C);
  std::filesystem::remove_all(Dir);
  return Out.Lines;
}

// Expected is compared as a whole: number, order and text of the lines must match. An empty list
// therefore demands more than silence from the checks, since a source that fails to compile would
// add an "error" line.
struct Case {
  const char *Name;
  const char *File; // its suffix sets the form and the language
  const char *Source;
  std::vector<std::string> Expected;
};

// Compiles each source separately with the same checks asked for. The case's name goes into the
// failure message, because the loop would otherwise not tell which source was wrong; a failing
// case does not keep the later ones from running.
void runCases(const std::vector<Case> &Cases, std::vector<ZQCheckID> Ids) {
  for (const Case &K : Cases)
    EXPECT_EQ(checksOf(K.Source, K.File, Ids), K.Expected) << K.Name;
}

// As runCases, with each check's suggestion after its line.
void runSuggestionCases(const std::vector<Case> &Cases, std::vector<ZQCheckID> Ids) {
  // The empty braces stand for the suppressed checks, which have to be given here to reach the
  // last argument.
  for (const Case &K : Cases)
    EXPECT_EQ(checksOf(K.Source, K.File, Ids, {}, true), K.Expected) << K.Name;
}

TEST(CheckDetectors, ImplicitDeclarations) {
  runCases(
      {
          {"fires: procedure without implicit none", "a.f90",
           "subroutine s(x)\n  real, intent(in) :: x\n  print *, x\nend subroutine\n", {"ZQR007 1"}},
          {"fires: program and module, not their contained procedures", "a.f90",
           "module m\ncontains\n  subroutine t()\n  end subroutine\nend module\n"
           "program p\n  use m\n  call t()\ncontains\n  subroutine u()\n  end subroutine\nend program\n",
           {"ZQR007 1", "ZQR007 6"}},
          {"silent: implicit none, inherited by contained procedures", "a.f90",
           "module m\n  implicit none\ncontains\n  subroutine t()\n  end subroutine\nend module\n"
           "program p\n  use m\n  implicit none\n  call t()\ncontains\n  subroutine u()\n"
           "  end subroutine\nend program\n",
           {}},
          {"fires: fixed form", "a.f",
           "      subroutine s\n      x = 1\n      end\n", {"ZQR007 1"}},
          {"silent: fixed form with implicit none", "a.f",
           "      subroutine s\n      implicit none\n      end\n", {}},
          {"preprocessed: the configuration's branch decides", "a.F90",
           "subroutine s\n#ifdef STRICT\n  implicit none\n#endif\nend subroutine\n", {"ZQR007 1"}},
      },
      {7});
}

// There is one check per procedure, at its first line, and the braces give the intent inferred for
// each argument at the line of its declaration. In the first case a is only read, b is only
// assigned, and c is read and then assigned. Setting d(1) leaves the other elements of d as the
// caller passed them, so intent(out) would lose them and intent(inout) is proposed.
TEST(CheckDetectors, ArgumentIntents) {
  // When a write may not happen, the caller's value has to survive: x under "if (f)" is
  // intent(inout). The same holds for x passed to ext, whose code is not known. An argument
  // without a declaration, such as k in the fixed-form case, has no line of its own and is given
  // the line of the subroutine statement.
  runCases(
      {
          {"fires: intents inferred from the uses", "a.f90",
           "subroutine s(a, b, c, d, n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real :: a, b, c\n  real :: d(n)\n  b = a\n  c = c + 1\n  d(1) = 0\nend subroutine\n",
           {"ZQR008 1 {a: intent(in)@4, b: intent(out)@4, c: intent(inout)@4, "
            "d: intent(inout)@5}"}},
          {"fires: a conditional first write is not intent(out)", "a.f90",
           "subroutine s(x, f)\n  implicit none\n  logical, intent(in) :: f\n  real :: x\n"
           "  if (f) x = 1\nend subroutine\n",
           {"ZQR008 1 {x: intent(inout)@4}"}},
          {"silent: every argument has an intent, or is a procedure", "a.f90",
           "subroutine s(x, f, g)\n  implicit none\n  real, intent(inout) :: x\n  external f\n"
           "  interface\n    subroutine g()\n    end subroutine\n  end interface\n"
           "  call f(x)\n  call g()\nend subroutine\n",
           {}},
          {"silent: intent statement; a function's result needs none", "a.f90",
           "real function f(x)\n  implicit none\n  real :: x\n  intent(in) :: x\n  f = x\nend function\n",
           {}},
          {"fires: fixed form, undeclared argument", "a.f",
           "      subroutine s(k)\n      implicit none\n      print *, k\n      end\n",
           {"ZQR008 1 {k: intent(in)@1}"}},
          {"fires: arguments passed to unknown procedures may change", "a.F90",
           "#define ARG x\nsubroutine s(ARG)\n  implicit none\n  real :: x\n  call ext(x)\nend subroutine\n",
           {"ZQR008 2 {x: intent(inout)@4}"}},
      },
      {8});
}

TEST(CheckDetectors, LegacyConstructs) {
  runCases(
      {
          {"fires: constructs of every kind, in source order", "a.f",
           "      subroutine s(i, a)\n"
           "      implicit real*8 (a-h)\n"
           "      dimension a(10), b(10)\n"
           "      equivalence (a(1), b(1))\n"
           "      data c /1.0/\n"
           "      f(x) = x * 2\n"
           "      if (i) 10, 20, 30\n"
           "   10 go to (20, 30) i\n"
           "   20 assign 30 to k\n"
           "      go to k, (30)\n"
           "   30 do 40 j = 1, 3\n"
           "   40 a(j) = f(a(j))\n"
           "      pause\n"
           "      end\n",
           {"ZQR063 1 {fixed-form source@1, implicit typing@2, EQUIVALENCE statement@4, "
            "DATA statement@5, statement function@6, arithmetic IF@7, computed GOTO@8, "
            "assigned GOTO@9, assigned GOTO@10, non-block DO loop@11, PAUSE statement@13} "
            "[fixed-form source@1, implicit typing@2, EQUIVALENCE statement@4, "
            "DATA statement@5, statement function@6, arithmetic IF@7, computed GOTO@8, "
            "assigned GOTO@9, assigned GOTO@10, non-block DO loop@11, PAUSE statement@13]"}},
          {"fires: loops sharing their last statement", "a.f90",
           "subroutine s(a)\n  implicit none\n  real, intent(out) :: a(3, 3)\n  integer :: i, j\n"
           "  do 10 j = 1, 3\n  do 10 i = 1, 3\n    a(i, j) = 0\n10 continue\nend subroutine\n",
           {"ZQR063 1 {non-block DO loop@5, non-block DO loop@6} "
            "[non-block DO loop@5, non-block DO loop@6]"}},
          {"silent: modern free-form code, labelled loops ending on continue or end do", "a.f90",
           "subroutine s(a)\n  implicit none\n  real, intent(out) :: a(3)\n  integer :: i\n"
           "  do 10 i = 1, 3\n    a(i) = 0\n10 continue\n  do 20 i = 1, 3\n    a(i) = 1\n20 end do\n"
           "  a(1) = a(2)\nend subroutine\n",
           {}},
          {"silent: an array element assignment is no statement function", "a.F90",
           "subroutine s()\n  implicit none\n  real :: f(3)\n  f(1) = 2\nend subroutine\n", {}},
      },
      {53});
  // The report of a file check has no line: the suggestion says where the
  // constructs are.
  runSuggestionCases(
      {
          {"a fixed-form file names its form and its first constructs with their lines", "a.f",
           "      subroutine s(a)\n      real a(3), b(3)\n      equivalence (a(1), b(1))\n"
           "      data b /3*0.0/\n      end\n",
           {"ZQR063 1 {fixed-form source@1, EQUIVALENCE statement@3, DATA statement@4} "
            "[fixed-form source@1, EQUIVALENCE statement@3, DATA statement@4]: Replace the "
            "legacy constructs with their modern equivalents: fixed-form source at line 1, "
            "EQUIVALENCE statement at line 3, DATA statement at line 4"}},
      },
      {53});
}

TEST(CheckDetectors, CommonBlocks) {
  runCases(
      {
          {"fires: one check per block, listing every statement", "a.f",
           "      subroutine s\n      common /blk/ x, y\n      common z\n      end\n"
           "      subroutine t\n      common /blk/ x, y\n      end\n",
           {"ZQR073 2 {@2, @6} [COMMON block@2, COMMON block@6]", "ZQR073 3 {@3} [COMMON block@3]"}},
          {"silent: module variables", "a.f90",
           "module m\n  implicit none\n  real :: x\nend module\n", {}},
      },
      {59});
}

TEST(CheckDetectors, ExplicitInterfaces) {
  // A name that may come through a module must not be reported. In the third case p uses front,
  // which uses base, where hidden is defined, so the call has an explicit interface although front
  // does not define the procedure. The second case goes through the other kinds of calls that have
  // an interface or need none.
  runCases(
      {
          {"fires: external procedures, one check per callee listing its calls", "a.f90",
           "subroutine ext(x)\n  implicit none\n  real, intent(inout) :: x\n  x = 1\nend subroutine\n"
           "program p\n  implicit none\n  real :: y\n  call ext(y)\n  call other(y)\n"
           "  call ext(y)\nend program\n",
           {"ZQR068 9 {in 'p'@9, in 'p'@11}", "ZQR068 10 {in 'p'@10}"}},
          {"silent: module, internal, interface, intrinsic, dummy and recursive calls", "a.f90",
           "module m\n  implicit none\n  interface\n    subroutine lib(x)\n      real :: x\n"
           "    end subroutine\n  end interface\ncontains\n  subroutine a(x)\n    real :: x\n"
           "    call b(x)\n    call lib(x)\n  end subroutine\n  recursive subroutine b(x)\n"
           "    real :: x\n    if (x > 0) call b(x - 1)\n  end subroutine\nend module\n"
           "subroutine s(f)\n  use m\n  implicit none\n  external f\n  real :: t\n"
           "  call random_number(t)\n  call a(t)\n  call f(t)\n  call inner()\ncontains\n"
           "  subroutine inner()\n  end subroutine\nend subroutine\n",
           {}},
          {"silent: a module that passes on another module's names may provide it", "a.f90",
           "module base\n  implicit none\ncontains\n  subroutine hidden()\n  end subroutine\n"
           "end module\nmodule front\n  use base\nend module\nprogram p\n  use front\n"
           "  call hidden()\nend program\n",
           {}},
          {"fires: fixed form", "a.f",
           "      program p\n      call work(1)\n      end\n", {"ZQR068 2 {in 'p'@2}"}},
      },
      {54});
}

TEST(CheckDetectors, MissingAndUnexpectedArguments) {
  // Optional arguments may be left out, and keywords are matched by name, so "two(b=1.0, a=2.0)"
  // is complete. A call of the generic name show could mean either of two procedures with
  // different numbers of arguments, so both forms stay silent. Nothing is known about elsewhere,
  // and its call is not judged.
  runCases(
      {
          {"fires: too few, too many, unknown keywords", "a.f90",
           "module m\n  implicit none\ncontains\n  subroutine two(a, b, c)\n"
           "    real, intent(in) :: a, b\n    real, intent(in), optional :: c\n"
           "    print *, a, b\n  end subroutine\nend module\n"
           "subroutine ext(x)\n  implicit none\n  real, intent(in) :: x\n  print *, x\nend subroutine\n"
           "program p\n  use m\n  implicit none\n  call two(1.0)\n  call two(1.0, 2.0, 3.0, 4.0)\n"
           "  call two(1.0, d=2.0)\n  call ext()\nend program\n",
           {"ZQR088 18", "ZQR089 19", "ZQR088 20", "ZQR089 20", "ZQR088 21"}},
          {"silent: optional arguments left out, keywords, generic names, unknown procedures",
           "a.f90",
           "module m\n  implicit none\n  interface show\n    module procedure show1, show2\n"
           "  end interface\ncontains\n  subroutine show1(a)\n    real, intent(in) :: a\n"
           "    print *, a\n  end subroutine\n  subroutine show2(a, b)\n"
           "    real, intent(in) :: a, b\n    print *, a, b\n  end subroutine\n"
           "  subroutine two(a, b, c)\n    real, intent(in) :: a, b\n"
           "    real, intent(in), optional :: c\n    print *, a, b\n  end subroutine\nend module\n"
           "program p\n  use m\n  implicit none\n  call two(1.0, 2.0)\n  call two(b=1.0, a=2.0)\n"
           "  call show(1.0)\n  call show(1.0, 2.0)\n  call elsewhere(1, 2, 3)\nend program\n",
           {}},
          {"fires: fixed form, external procedure of the file", "a.f",
           "      subroutine s(a, b)\n      real a, b\n      a = b\n      end\n"
           "      program p\n      real x\n      call s(x)\n      end\n",
           {"ZQR088 7"}},
      },
      {70, 71});
}

TEST(CheckDetectors, ArgumentTypes) {
  // Kinds are compared by value and not by spelling: dp is kind(1.0d0), so both 1.0_dp and 2.0d0
  // suit a real(dp) dummy. The dummy of old has no declared type, so passing the integer 3 to it
  // is not reported.
  runCases(
      {
          {"fires: literals and declared variables of other types or kinds", "a.f90",
           "module m\n  implicit none\ncontains\n  subroutine s(x, k, d)\n"
           "    real, intent(in) :: x\n    integer, intent(in) :: k\n"
           "    double precision, intent(in) :: d\n    print *, x, k, d\n  end subroutine\n"
           "end module\nprogram p\n  use m\n  implicit none\n  real(8) :: r8\n"
           "  integer :: i\n  call s(1, 2, 3.0d0)\n  call s(1.0, 2.5, 1.0)\n"
           "  call s(r8, i, r8)\n  call s(d=1.0, x=1.0, k=i)\nend program\n",
           {"ZQR083 16", "ZQR083 17", "ZQR083 18", "ZQR083 19"}},
          {"silent: matching types, named kinds, expressions, implicitly typed dummies", "a.f90",
           "module m\n  implicit none\n  integer, parameter :: dp = kind(1.0d0)\ncontains\n"
           "  subroutine s(x, k, d)\n    real, intent(in) :: x\n    integer, intent(in) :: k\n"
           "    real(dp), intent(in) :: d\n    print *, x, k, d\n  end subroutine\nend module\n"
           "subroutine old(a)\n  print *, a\nend subroutine\n"
           "program p\n  use m\n  implicit none\n  real :: y\n  call s(1.0, 2, 1.0_dp)\n"
           "  call s(y * 2, 2 + 1, 2.0d0)\n  call old(3)\nend program\n",
           {}},
      },
      {66});
}

TEST(CheckDetectors, UseWithoutOnly) {
  runCases(
      {
          {"fires: in a procedure and in a module", "a.f90",
           "module a\n  implicit none\n  integer :: k\nend module\nmodule b\n  use a\n"
           "  implicit none\nend module\nsubroutine s()\n  use a\n  use b, only: k\n"
           "  implicit none\n  print *, k\nend subroutine\n",
           {"ZQR069 6", "ZQR069 10"}},
          {"silent: only lists", "a.f90",
           "module a\n  implicit none\n  integer :: k\nend module\nsubroutine s()\n"
           "  use a, only: k\n  implicit none\n  print *, k\nend subroutine\n",
           {}},
      },
      {55});
}

TEST(CheckDetectors, KindsAndExtensions) {
  // A kind given through a named constant is accepted with or without "kind=". In "character*8"
  // the number is a length and not a kind, so it does not count as a star kind.
  runCases(
      {
          {"57 fires: double precision and literal kinds; 61: star kinds and double complex",
           "a.f90",
           "subroutine s()\n  implicit none\n  double precision :: a\n  real(8) :: b\n"
           "  real(kind=4) :: c\n  real*8 :: d\n  double complex :: e\n  integer*2 :: f\n"
           "  print *, a, b, c, d, e, f\nend subroutine\n",
           {"ZQR075 1 {real*8@6, double complex@7, integer*2@8}", "ZQR071 3", "ZQR071 4",
            "ZQR071 5"}},
          {"silent: named kinds, default kinds, character lengths", "a.f",
           "      subroutine s\n      implicit none\n      integer, parameter :: dp = 8\n"
           "      real(dp) :: a\n      real(kind=dp) :: b\n      real :: c\n"
           "      character*8 :: t\n      print *, a, b, c, t\n      end\n",
           {}},
      },
      {57, 61});
}

TEST(CheckDetectors, ImplicitSave) {
  // A save attribute, a save statement with the name, or a bare "save" for the whole procedure
  // each make the behaviour explicit. Variables of modules and main programs are left alone, and a
  // parameter is a constant.
  runCases(
      {
          {"fires: initialised locals of procedures", "a.f90",
           "subroutine s()\n  implicit none\n  integer :: calls = 0\n  real :: t = 1.0, u\n"
           "  calls = calls + 1\n  u = t\n  print *, u\nend subroutine\n",
           {"ZQR072 3", "ZQR072 4"}},
          {"silent: save attribute, save statement, parameters, main programs, modules", "a.f90",
           "module m\n  implicit none\n  integer :: k = 1\nend module\n"
           "subroutine s()\n  implicit none\n  integer, save :: a = 0\n  integer :: b = 0\n"
           "  integer, parameter :: c = 2\n  save b\n  print *, a, b, c\nend subroutine\n"
           "subroutine t()\n  implicit none\n  integer :: d = 0\n  save\n  print *, d\nend subroutine\n"
           "program p\n  implicit none\n  integer :: e = 0\n  print *, e\nend program\n",
           {}},
          {"fires: fixed form", "a.f",
           "      subroutine s\n      implicit none\n      integer :: n = 5\n      print *, n\n      end\n",
           {"ZQR072 3"}},
      },
      {58});
}

TEST(CheckDetectors, ArrayDummies) {
  // An assumed-shape dummy needs an explicit interface in the caller, so check 69 stays silent for
  // the external procedure e. Constant extents stay as well, including named constants and
  // products such as 15*12000. An extent that depends on an element of k or on the module variable
  // np is not constant and is reported. The fixed-form case gives the shape through the dimension
  // attribute.
  runCases(
      {
          {"56 fires: assumed-size dummies; 69: explicit shapes of module procedures", "a.f90",
           "module m\n  implicit none\ncontains\n  subroutine s(n, a, b, c, d)\n"
           "    integer, intent(in) :: n\n    real, intent(in) :: a(*), b(n, *)\n"
           "    real, intent(inout) :: c(n), d(0:n-1)\n    c(1) = a(1) + b(1, 1) + d(0)\n"
           "  end subroutine\nend module\n",
           {"ZQR070 6", "ZQR070 6", "ZQR087 7", "ZQR087 7"}},
          {"silent: assumed shape, constant extents, external procedures, bind(c), locals", "a.f90",
           "module m\n  implicit none\ncontains\n  subroutine s(a, b, n)\n"
           "    integer, intent(in) :: n\n    real, intent(inout) :: a(:), b(3, 4)\n"
           "    real :: w(n)\n    w = 0\n    a = b(1, 1) + w(1)\n  end subroutine\n"
           "  subroutine c(x, n) bind(c)\n    integer, value :: n\n    real :: x(*)\n"
           "    x(1) = n\n  end subroutine\nend module\n"
           "subroutine e(a, n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(out) :: a(n)\n  a = 0\nend subroutine\n",
           {}},
          {"69 silent: extents of named constants and constant expressions; fires: extents "
           "an element of a dummy or a module variable gives",
           "a.f90",
           "module m\n  implicit none\n  integer, parameter :: nz = 60*12000\n"
           "  integer :: np\ncontains\n"
           "  subroutine s(d, w, k, b, e)\n    integer, intent(in) :: k(2)\n"
           "    real, intent(in) :: d(nz), b(max(1, k(1))), e(0:np-1)\n"
           "    integer(2), intent(in) :: w(15*12000)\n    print *, d(1), w(1), b(1), e(0)\n"
           "  end subroutine\nend module\n",
           {"ZQR087 8", "ZQR087 8"}},
          {"56 fires: fixed form, dimension attribute", "a.f",
           "      subroutine s(a)\n      implicit none\n      real, dimension(*) :: a\n"
           "      print *, a(1)\n      end\n",
           {"ZQR070 3"}},
      },
      {56, 69});
}

TEST(CheckDetectors, DerivedTypeFields) {
  // The type must be fully known and free to be taken apart. Unknown types, class dummies,
  // extended types and types with bound procedures are therefore left alone, even when a single
  // field is read, as in "w = g%dx" of the last case.
  runCases(
      {
          {"fires: one field of three", "a.f90",
           "module m\n  implicit none\n  type grid\n    real :: dx, dy\n    integer :: n\n"
           "  end type\ncontains\n  real function width(g)\n    type(grid), intent(in) :: g\n"
           "    width = g%n * g%dx\n  end function\n  subroutine use_all(g)\n"
           "    type(grid), intent(in) :: g\n    print *, g%dx, g%dy, g%n\n  end subroutine\n"
           "  subroutine pass(g)\n    type(grid), intent(inout) :: g\n    call ext(g)\n"
           "    g%n = 1\n  end subroutine\nend module\n",
           {"ZQR074 9 {dx@10, n@10}"}},
          {"silent: types of other files, class dummies, extended types", "a.f90",
           "module m\n  implicit none\n  type base\n    real :: a, b\n  end type\n"
           "  type, extends(base) :: child\n    real :: c\n  end type\ncontains\n"
           "  subroutine s(x, y, z)\n    type(far), intent(in) :: x\n"
           "    class(base), intent(in) :: y\n    type(child), intent(in) :: z\n"
           "    print *, x%a, y%a, z%a\n  end subroutine\nend module\n",
           {}},
          {"silent: a type with a binding, one field used or the binding called", "a.f90",
           "module m\n  implicit none\n  type grid\n    real :: dx, dy\n  contains\n"
           "    procedure :: area\n  end type\ncontains\n  real function area(g)\n"
           "    class(grid), intent(in) :: g\n    area = g%dx * g%dy\n  end function\n"
           "  real function w(g)\n    type(grid), intent(in) :: g\n    w = g%dx\n"
           "  end function\n  real function a2(g)\n    type(grid), intent(in) :: g\n"
           "    a2 = 2 * g%area()\n  end function\nend module\n",
           {}},
      },
      {60});
  // The fields of a type of another source are known through its module,
  // but the type is not this file's to change.
  EXPECT_EQ(checksOfProject({{"shapes.f90", "module shapes\n  implicit none\n  type grid\n"
                                            "    real :: dx, dy\n  end type\nend module\n"},
                             {"user.f90", "subroutine s(g)\n  use shapes\n  implicit none\n"
                                          "  type(grid), intent(in) :: g\n  print *, g%dx\n"
                                          "end subroutine\n"}},
                            {60}),
            std::vector<std::string>{});
}

TEST(CheckDetectors, UnassignedVariables) {
  // Not each mention of a name is a read of its value. huge(i4) and kind(i4) ask only about the
  // type, an inquire by output list measures probe without reading it, and a whole array handed to
  // a call may be a mere placeholder; its element other(1) is read and reported. Loop bounds are
  // reads, so last and incr both fire. A line starting with "!$" counts as code here even though
  // the command does not switch OpenMP on.
  runCases(
      {
          {"62 fires: a local read and assigned on no path; 64: an intent(out) never set", "a.f90",
           "subroutine s(a, r, n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(in) :: a(n)\n  real, intent(out) :: r\n  real :: t\n"
           "  print *, a(1) + t\nend subroutine\n",
           {"ZQR081 5", "ZQR079 6"}},
          {"silent: assigned on some path, read in, passed on, loop and implied-do indexes",
           "a.f90",
           "subroutine s(a, r, q, n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(inout) :: a(n)\n  real, intent(out) :: r, q\n"
           "  real :: t, u, v\n  integer :: i, k\n  character(len=8) :: text\n"
           "  if (n > 1) t = 1\n  read (*, *) u\n  call ext(v, q)\n  do i = 1, n\n"
           "    a(i) = t + u + v\n  end do\n  print *, (a(k), k = 1, n)\n"
           "  write (text, '(i8)') n\n  print *, text\n  r = a(1)\nend subroutine\n",
           {}},
          {"silent: passed to a procedure bound to the type, also one a parent type binds",
           "a.f90",
           "module m\n  type :: base\n    integer :: k\n  contains\n"
           "    procedure :: fill => base_fill\n  end type\n  type, extends(base) :: t\n"
           "  contains\n    procedure, pass(self) :: more\n  end type\ncontains\n"
           "  integer function base_fill(self, d)\n    class(base), intent(in) :: self\n"
           "    integer, intent(out) :: d\n    d = self%k\n    base_fill = 0\n  end function\n"
           "  integer function more(self, d)\n    class(t), intent(in) :: self\n"
           "    integer, intent(out) :: d\n    d = 1\n    more = 0\n  end function\n"
           "  subroutine use_it(self, r)\n    class(t), intent(in) :: self\n"
           "    integer, intent(out) :: r\n    integer :: x, y\n"
           "    r = self%fill(x) + self%more(y) + x + y\n  end subroutine\nend module\n",
           {}},
          {"62: the bounds of a loop never assigned; an inquire output list is not read",
           "a.f90",
           "subroutine s(x)\n  implicit none\n  real, intent(inout) :: x(10)\n"
           "  integer :: i, last, incr, n\n  real :: probe(4)\n"
           "  inquire (iolength=n) probe\n  do i = 1, last, incr\n    x(i) = n\n"
           "  end do\nend subroutine\n",
           {"ZQR079 4", "ZQR079 4"}},
          {"62 silent: a typed external function referenced, the dummies of an entry; fires: a "
           "substring of a variable never assigned",
           "a.f90",
           "subroutine s(w, n)\n  integer :: w, n, iv, ireg\n"
           "  character :: stamp*17, text*17, never*17\n  text = stamp()\n"
           "  print *, text, never(1:3)\n  w = n\n  return\n  entry t(w, n, iv)\n"
           "  ireg = 256*iv\n  w = ireg\nend subroutine\n",
           {"ZQR079 3"}},
          {"silent: properties asked of a variable, values set on conditional-compilation "
           "lines",
           "a.f90",
           "subroutine s(r)\n  implicit none\n  integer, intent(out) :: r\n"
           "  integer(4) :: i4\n  integer :: nomp\n!$ nomp = omp_get_max_threads()\n"
           "  r = huge(i4) / nomp + kind(i4)\nend subroutine\n",
           {}},
          {"silent: an array passed whole to a call as a placeholder; fires: its element read",
           "a.f90",
           "module m\ncontains\n  subroutine build(flag, a, n)\n"
           "    logical, intent(in) :: flag\n    integer, intent(in) :: n, a(n)\n"
           "    if (flag) print *, a(1)\n  end subroutine\nend module\n"
           "subroutine s(r)\n  use m\n  implicit none\n  integer, intent(out) :: r\n"
           "  integer :: idummy(1), other(2)\n  call build(.false., idummy, 1)\n"
           "  r = other(1)\nend subroutine\n",
           {"ZQR079 13"}},
          {"silent: data, common, save and initialised locals, internal procedures", "a.f",
           "      subroutine s(x)\n      implicit none\n      real, intent(out) :: x\n"
           "      real a, b, c\n      real :: d = 1\n      common /blk/ b\n"
           "      data a /2.0/\n      save c\n      x = a + b + c + d\n      end\n"
           "      subroutine h(y)\n      implicit none\n      real, intent(out) :: y\n"
           "      call set()\n      contains\n      subroutine set()\n      y = 1\n"
           "      end subroutine\n      end\n",
           {}},
      },
      {62, 64});
}

TEST(CheckDetectors, ConditionallyInitializedVariables) {
  runCases(
      {
          {"fires: if without else, else if without else, select without default", "a.f90",
           "subroutine s(n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real :: a, b, c\n  if (n > 0) a = 1\n  print *, a\n"
           "  if (n > 1) then\n    b = 1\n  else if (n > 2) then\n    b = 2\n  end if\n"
           "  select case (n)\n  case (1)\n    c = 1\n  case (2)\n    c = 2\n"
           "  end select\n  print *, b + c\nend subroutine\n",
           {"ZQR080 6", "ZQR080 18", "ZQR080 18"}},
          {"fires: a do while loop that may not run, an exit before the assignment; silent: "
           "a counted loop, taken to run",
           "a.f90",
           "subroutine s(n, x)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(in) :: x(n)\n  real :: a, b, c\n  integer :: i\n"
           "  do i = 1, n\n    a = x(i)\n  end do\n  do while (n > 3)\n    b = 1\n"
           "  end do\n  do i = 1, 10\n    if (x(1) > 0) exit\n    c = 1\n  end do\n"
           "  print *, a, b, c\nend subroutine\n",
           {"ZQR080 17", "ZQR080 17"}},
          {"silent: every branch assigns, or the other paths leave", "a.f90",
           "subroutine s(n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real :: a, b, c, d, e\n  integer :: i\n"
           "  if (n > 0) then\n    a = 1\n  else if (n < 0) then\n    a = 2\n  else\n"
           "    a = 3\n  end if\n  select case (n)\n  case (1)\n    b = 1\n"
           "  case default\n    b = 2\n  end select\n  if (n > 5) then\n    c = 1\n"
           "  else\n    return\n  end if\n  if (n > 6) then\n    d = 1\n  else\n"
           "    stop 1\n  end if\n  do i = 1, 4\n    e = i\n  end do\n"
           "  print *, a, b, c, d, e\nend subroutine\n",
           {}},
          {"silent: passed to a call first, saved, initialised, read only where assigned or "
           "under the test that guarded the assignment",
           "a.f90",
           "subroutine s(n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real :: a, b, c, f\n  real, save :: d\n  real :: e = 0\n"
           "  if (n > 0) a = 1\n  call get(a)\n  print *, a\n"
           "  if (n > 1) then\n    b = 2\n    print *, b\n  end if\n"
           "  if (n > 2) d = 1\n  if (n > 3) e = 1\n  print *, d + e + c\n"
           "  if (n > 7) f = 1\n  if (n > 7) then\n    print *, f\n  end if\nend subroutine\n",
           {"ZQR079 4"}},
          {"silent: dummies, module variables, go to", "a.f90",
           "module m\n  implicit none\n  real :: g\ncontains\n  subroutine s(n, x)\n"
           "    integer, intent(in) :: n\n    real, intent(inout) :: x\n    real :: t\n"
           "    if (n > 0) x = 1\n    if (n > 0) g = 1\n    print *, x, g\n"
           "    if (n > 1) go to 10\n    t = 1\n10  print *, t\n  end subroutine\nend module\n",
           {}},
          {"silent: the error-argument idiom, whose other paths leave on the opposite test",
           "a.f",
           "      SUBROUTINE S(N, LWORK, WORK, INFO)\n      INTEGER N, LWORK, INFO, LWKOPT\n"
           "      DOUBLE PRECISION WORK(*)\n      INFO = 0\n"
           "      IF (N.LT.0) INFO = -1\n      IF (INFO.EQ.0) THEN\n"
           "         LWKOPT = 2*N\n         IF (LWORK.LT.N) INFO = -2\n      END IF\n"
           "      IF (INFO.NE.0) THEN\n         CALL XERBLA('S', -INFO)\n         RETURN\n"
           "      END IF\n      WORK(1) = LWKOPT\n      END\n",
           {}},
          {"silent: else if branches read after the test that leaves when neither holds, and a "
           "value read under the negation of the test that skipped it",
           "a.f",
           "      SUBROUTINE S(LEFT, RIGHT, N, X)\n      LOGICAL LEFT, RIGHT\n"
           "      INTEGER N, K, M\n      REAL X\n"
           "      IF (.NOT.LEFT .AND. .NOT.RIGHT) RETURN\n"
           "      IF (LEFT) THEN\n         M = 1\n      ELSE IF (RIGHT) THEN\n"
           "         M = 2\n      END IF\n      X = M\n"
           "      IF (MOD(N,2).EQ.0) K = N/2\n      IF (MOD(N,2).NE.0) THEN\n"
           "         X = 0\n      ELSE\n         X = K\n      END IF\n      END\n",
           {}},
          {"silent: the other branches end in a project's abort routine", "a.f",
           "      SUBROUTINE S(FLAG, X)\n      INTEGER FLAG, K\n      REAL X, R\n"
           "      IF (FLAG.EQ.0) THEN\n         R = 1.0\n      ELSE IF (FLAG.EQ.1) THEN\n"
           "         R = 2.0\n      ELSE\n         CALL MUMPS_ABORT()\n      END IF\n"
           "      X = R\n      IF (FLAG.EQ.0) THEN\n         K = 0\n"
           "      ELSE IF (FLAG.EQ.1) THEN\n         K = 1\n      END IF\n      X = X + K\n"
           "      END\n",
           {}},
          {"silent: a value read in the case of the action chosen where it was assigned",
           "a.f90",
           "subroutine s(n, x)\n  integer, intent(in) :: n\n  real, intent(out) :: x\n"
           "  integer, parameter :: copy = 1, skip = 2\n  integer :: action, first\n"
           "  logical :: ready\n  real :: a\n  ready = .false.\n  if (n > 0) then\n"
           "    first = n\n    action = copy\n    ready = .true.\n  else\n"
           "    action = skip\n  end if\n  select case (action)\n  case (copy)\n"
           "    x = first\n  case default\n    x = 0\n  end select\n"
           "  if (action == copy) a = first\n  if (ready) x = x + first\nend subroutine\n",
           {}},
          {"silent: a read under a test of a structure's component that a test of the local "
           "of that name guarded the assignment with",
           "a.f90",
           "subroutine s(id, x)\n  type(t), intent(in) :: id\n  real, intent(out) :: x\n"
           "  integer :: myid\n  real :: a\n  call rank(myid)\n  if (id%myid == 0) a = 1\n"
           "  x = 0\n  if (myid == 0) x = a\nend subroutine\n",
           {}},
          {"fires: the test's variable changes between the tests, or the tests differ", "a.f90",
           "subroutine s(n, info, x)\n  integer, intent(in) :: n\n"
           "  integer, intent(inout) :: info\n  real, intent(out) :: x\n  real :: a, b\n"
           "  if (info == 0) a = 1\n  info = n\n  if (info /= 0) return\n  x = a\n"
           "  if (n > 0) b = 1\n  if (n < 0) return\n  x = b\nend subroutine\n",
           {"ZQR080 9", "ZQR080 12"}},
          {"C: silent: a value assigned on the path where the negated conjunction fails",
           "a.c",
           "int g(int *p);\nint f(void) {\n  int a, b;\n  if (!(g(&a) && g(&b)))\n"
           "    return 0;\n  return a + b;\n}\n"
           "int h(int c) {\n  int k;\n  if (!(c > 0 && (k = c) > 1))\n    return k;\n"
           "  return 0;\n}\n",
           {"ZQR080 11"}},
          {"C: silent: a guard of the first iteration that the counter's value before the loop "
           "decides; fires: a guard of a later iteration, a test of a value a loop leaves",
           "a.c",
           "double first_pass(int n, const double *x) {\n"
           "  double w0, w1, dw = 0;\n"
           "  int j;\n"
           "  j = 0;\n"
           "  do {\n"
           "    w1 = x[j];\n"
           "    if (j == 0)\n"
           "      w0 = 2 * w1;\n"
           "    dw += w0 - w1;\n"
           "    w0 = w1;\n"
           "    j++;\n"
           "  } while (j < n);\n"
           "  return dw;\n"
           "}\n"
           "double later_pass(int n, const double *x) {\n"
           "  double w0, s = 0;\n"
           "  int j;\n"
           "  j = 0;\n"
           "  do {\n"
           "    if (j == 1)\n"
           "      w0 = x[j];\n"
           "    s += w0;\n"
           "    j++;\n"
           "  } while (j < n);\n"
           "  return s;\n"
           "}\n"
           "double after_loop(int n, const double *x) {\n"
           "  double t;\n"
           "  int j = 0, k;\n"
           "  k = 0;\n"
           "  for (;;) {\n"
           "    if (x[k] > 1) break;\n"
           "    k++;\n"
           "  }\n"
           "  if (k == 0)\n"
           "    t = 1;\n"
           "  return t;\n"
           "}\n",
           {"ZQR080 22", "ZQR080 37"}},
          {"fixed form: fires after an if without else, not after if/else", "a.f",
           "      subroutine s(n)\n      implicit none\n      integer n\n      real a, b\n"
           "      if (n .gt. 0) then\n        a = 1\n        b = 1\n      else\n"
           "        b = 2\n      end if\n      print *, a, b\n      end\n",
           {"ZQR080 11"}},
      },
      {62, 63});
}

// A variable counts as used if a branch that the command leaves out mentions it. In the
// preprocessed fixed-form case USEJ is not defined, yet j is spared because its assignment stands
// in that branch; only k, which no branch names, is reported. Without this rule a variable needed
// by another build would be called unused.
TEST(CheckDetectors, UnusedVariables) {
  // Each unused name is reported at its declaration. Use by an internal procedure counts for the
  // host's variable, as h in g, and members of a COMMON block are exempt, since the block's layout
  // depends on them. The attribute "unused" in C silences the check for the variable that carries
  // it. The type definition outside any program unit must not have its components taken for
  // locals.
  runCases(
      {
          {"fires: locals never referenced", "a.f90",
           "subroutine s(x)\n  implicit none\n  real, intent(in) :: x\n  real :: unused, used\n"
           "  integer :: k\n  used = x\n  print *, used\nend subroutine\n",
           {"ZQR082 4", "ZQR082 5"}},
          {"silent: arguments, results, constants, host-associated uses, common members", "a.f90",
           "function f(x) result(r)\n  implicit none\n  real, intent(in) :: x\n  real :: r, h\n"
           "  integer, parameter :: unusedconst = 3\n  common /c/ m\n  integer :: m\n  r = g()\n"
           "contains\n  real function g()\n    h = x\n    g = h\n  end function\nend function\n",
           {}},
          {"fires: fixed form and preprocessed branches, a name no branch uses; silent: a "
           "name only a branch the command leaves out uses",
           "a.F",
           "      subroutine s\n      implicit none\n      integer i, j, k\n#ifdef USEJ\n"
           "      j = 1\n#endif\n      i = 2\n      print *, i\n      end\n",
           {"ZQR082 3"}},
          {"silent: the components of a type in a file that another includes (no unit of its "
           "own, a syntax error)",
           "a.f90",
           "  use, intrinsic :: iso_c_binding, only: c_int\n  type, bind(C) :: params\n"
           "     integer(c_int) :: nutc\n     integer(c_int) :: nsub\n  end type\n"
           "  type(params) :: p\n",
           {}},
          {"silent: a variable used only on a conditional-compilation line", "a.f90",
           "subroutine s(x)\n  implicit none\n  real, intent(inout) :: x\n  integer :: nomp\n"
           "!$ nomp = omp_get_max_threads()\n  x = 1\nend subroutine\n",
           {}},
          {"silent: a variable used only under a conditional the command leaves out", "a.F90",
           "subroutine s(x)\n  implicit none\n  real, intent(inout) :: x\n  integer :: ierr\n"
           "#if defined(__MPI)\n  call mpi_barrier(0, ierr)\n#endif\n  x = 1\nend subroutine\n",
           {}},
          {"silent: a C local used only under a conditional the command leaves out", "a.c",
           "int f(int a) {\n  int rank;\n#if defined(__MPI)\n  rank = a;\n  a += rank;\n"
           "#endif\n  return a;\n}\n",
           {}},
          {"fires: C locals; silent: used, parameters, marked unused", "a.c",
           "int f(int a) {\n  int unused;\n  int used = a;\n  int kept __attribute__((unused));\n"
           "  return used;\n}\n",
           {"ZQR082 2"}},
      },
      {65});
}

TEST(CheckDetectors, GlobalVariables) {
  // Only variables that could be passed as arguments matter. Constants, function-local statics and
  // saved locals are not globals in this sense, and neither are a host procedure's locals seen
  // from an internal procedure. COMMON members are left to the check for COMMON blocks.
  runCases(
      {
          {"fires: C globals read and updated; silent: main, statics, constants, stderr", "a.c",
           "#include <stdio.h>\nint n;\ndouble total;\nconst double scale = 2.0;\n"
           "void add(const double *x) {\n  static int calls;\n  calls++;\n"
           "  for (int i = 0; i < n; i++)\n    total += scale * x[i];\n"
           "  fprintf(stderr, \"%d\\n\", calls);\n}\n"
           "double mean(const double *x, int m) {\n  double s = 0;\n"
           "  for (int i = 0; i < m; i++)\n    s += x[i];\n  return s / m;\n}\n"
           "int main(void) {\n  n = 0;\n  return (int)total;\n}\n",
           {"ZQR001 8 {n (read)@8, total (read and written)@9}"}},
          {"fires: module variables in module procedures; silent: constants, program, saved "
           "locals, dummies",
           "a.f90",
           "module state\n  implicit none\n  integer :: nsteps\n  real :: dt\n"
           "  real, parameter :: pi = 3.14159\ncontains\n  subroutine step(x)\n"
           "    real, intent(inout) :: x\n    integer, save :: calls = 0\n"
           "    calls = calls + 1\n    x = x + dt * pi\n    nsteps = nsteps + 1\n"
           "  end subroutine\n  real function scaled(y)\n    real, intent(in) :: y\n"
           "    scaled = y * pi\n  end function\nend module\nprogram p\n  use state\n"
           "  implicit none\n  real :: v\n  dt = 0.1\n  v = 1\n  call step(v)\nend program\n",
           {"ZQR001 11 {dt (read)@11, nsteps (read and written)@12}"}},
          {"silent: host association with a procedure's locals, COMMON", "a.f90",
           "subroutine outer(x)\n  implicit none\n  real, intent(inout) :: x\n  real :: h\n"
           "  integer :: m\n  common /c/ m\n  h = 2\n  m = 1\n  call inner()\ncontains\n"
           "  subroutine inner()\n    x = x * h + m\n  end subroutine\nend subroutine\n",
           {}},
      },
      {1});
}

TEST(CheckDetectors, Recursion) {
  // The keyword "recursive" alone proves nothing. In a function without a result clause its own
  // name is the result variable, so "g = g + 1" reads a value and calls nobody. In s the same name
  // is a local array, and g(i) is an element.
  runCases(
      {
          {"fires: a subroutine and a function with a result calling themselves, and calls of "
           "them in loops",
           "a.f90",
           "module tree\n  implicit none\ncontains\n  recursive subroutine walk(n)\n"
           "    integer, intent(in) :: n\n    integer :: k\n    do k = 1, n - 1\n"
           "      call walk(k)\n    end do\n  end subroutine\n"
           "  recursive function fact(n) result(f)\n    integer, intent(in) :: n\n"
           "    integer :: f\n    f = 1\n    if (n > 1) f = n * fact(n - 1)\n  end function\n"
           "  subroutine table(v)\n    integer, intent(out) :: v(10)\n    integer :: i\n"
           "    do i = 1, 10\n      v(i) = fact(i)\n    end do\n    call walk(3)\n"
           "  end subroutine\nend module\n",
           {"ZQR018 8 {'walk' calls itself@8}", "ZQR085 8 {'walk' calls itself@8}",
            "ZQR085 15 {'fact' calls itself@15}", "ZQR018 21 {'fact' calls itself@15}"}},
          {"silent: 'recursive' without a self-call, a function's own result, an array of the "
           "same name, calls outside loops",
           "a.f90",
           "recursive integer function g(n)\n  integer, intent(in) :: n\n  g = n\n"
           "  g = g + 1\nend function\nsubroutine s(n)\n  integer, intent(in) :: n\n"
           "  integer :: g(5), i\n  do i = 1, 5\n    g(i) = i + n\n  end do\n"
           "  print *, g\nend subroutine\n",
           {}},
      },
      {16, 67});
}

TEST(CheckDetectors, CRecursion) {
  // Check 23, which proposes simd variants of functions called in loops, is asked for too, and no
  // line of it is expected although fact and fib are scalar functions called in loops. Calls count
  // as recursion only if the target is certainly the same function: the int version of f calls the
  // double one, a virtual call may go to another class, and the call of apply sits in a lambda.
  runCases(
      {
          {"fires: C functions calling themselves, in and out of loops, and calls of them in "
           "loops",
           "a.c",
           "int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }\n"
           "void walk(int *a, int n) {\n  for (int i = 0; i < n; i++)\n    a[i] = fact(a[i]);\n"
           "  if (n > 1) walk(a, n - 1);\n}\n"
           "int fib(int n) {\n  int s = 0;\n  for (int k = 1; k < 3; k++)\n"
           "    s += n > k ? fib(n - k) : 1;\n  return s;\n}\n",
           {"ZQR085 1 {'fact' calls itself@1}", "ZQR018 4 {'fact' calls itself@1}",
            "ZQR085 5 {'walk' calls itself@5}", "ZQR018 10 {'fib' calls itself@10}",
            "ZQR085 10 {'fib' calls itself@10}"}},
          {"fires: a C++ method defined outside its class", "a.cpp",
           "struct T { int count(int n); };\n"
           "int T::count(int n) { return n ? count(n - 1) + 1 : 0; }\n",
           {"ZQR085 2 {'count' calls itself@2}"}},
          {"silent: indirect recursion, overloads, virtual methods, lambdas, calls through "
           "pointers",
           "a.cpp",
           "int even(int n);\nint odd(int n) { return n == 0 ? 0 : even(n - 1); }\n"
           "int even(int n) { return n == 0 ? 1 : odd(n - 1); }\n"
           "double f(double x) { return x * 2; }\nint f(int x) { return (int)f((double)x); }\n"
           "struct Node { virtual int depth(Node *n); };\n"
           "int Node::depth(Node *n) { return n ? n->depth(nullptr) + 1 : 0; }\n"
           "int apply(int n) {\n  auto g = [&](int k) { return k > 0 ? apply(k - 1) : 0; };\n"
           "  return n + g(0);\n}\n"
           "int run(int (*fp)(int), int n) {\n  int s = 0;\n"
           "  for (int i = 0; i < n; i++)\n    s += fp(i) + odd(i) + f(i);\n  return s;\n}\n",
           {}},
      },
      {16, 23, 67});
}

TEST(CheckDetectors, InvariantConditions) {
  // A call in the loop can change what the loop itself does not. tick and f both set the module
  // variable verbose, and tick also changes count through its argument, so none of these
  // conditions may be taken as fixed. In run2 the call is a function reference inside an
  // expression, which has to be seen as well.
  runCases(
      {
          {"fires: conditions on unchanged arguments and locals; silent: on the loop variable, "
           "an updated local, an array element, constants alone",
           "a.f90",
           "subroutine smooth(n, x, y, mode, w)\n  implicit none\n"
           "  integer, intent(in) :: n, mode\n  real, intent(in) :: x(n), w\n"
           "  real, intent(out) :: y(n)\n  integer, parameter :: linear = 1\n  integer :: i, k\n"
           "  logical :: clip\n  clip = w > 1.0\n  k = 0\n  do i = 2, n - 1\n"
           "    if (mode == linear .and. w > 0.0) then\n      y(i) = w * x(i)\n    else\n"
           "      y(i) = x(i)\n    end if\n    if (clip) y(i) = min(y(i), 1.0)\n"
           "    if (i > n / 2) y(i) = 0\n    if (k > 3) y(i) = 1\n    k = k + 1\n"
           "    if (x(1) > 0) y(i) = 2\n    if (linear > 0) y(i) = 3\n  end do\n"
           "end subroutine smooth\n",
           {"ZQR022 12 {mode@12, w@12}", "ZQR022 17 {clip@17}"}},
          {"silent: a module variable with calls in the loop, a local passed to a procedure",
           "a.f90",
           "module m\n  implicit none\n  logical :: verbose\ncontains\n  subroutine tick(c)\n"
           "    integer, intent(inout) :: c\n    c = c + 1\n    verbose = c > 10\n"
           "  end subroutine\n  subroutine run(n)\n    integer, intent(in) :: n\n"
           "    integer :: i, count\n    count = 0\n    do i = 1, n\n"
           "      if (verbose) print *, i\n      if (count > 5) print *, count\n"
           "      call tick(count)\n    end do\n  end subroutine\n  subroutine run2(n, x)\n"
           "    integer, intent(in) :: n\n    real, intent(inout) :: x(n)\n    integer :: i\n"
           "    do i = 1, n\n      if (verbose) x(i) = 0\n      x(i) = x(i) + f(x(i))\n"
           "    end do\n  end subroutine\n  real function f(y)\n    real, intent(in) :: y\n"
           "    verbose = .false.\n    f = y\n  end function\nend module\n",
           {}},
      },
      {20});
}

// C++ changes locals through references: passed to a reference parameter,
// bound to a reference, captured by a lambda; a reference parameter may
// name what a pointer stores to. No condition on them is
// reported.
const char *const CppReferences =
    "void inc(int &x);\nvoid g(int n, int &k, int *p) {\n  for (int i = 0; i < n; i++) {\n"
    "    if (i < k && k > 0)\n      p[i] = 0;\n  }\n}\n"
    "void f(int n, double *a, int k, int m) {\n"
    "  for (int i = 0; i < n; i++) {\n    if (i < k && k > 0)\n      a[i] = 0;\n    inc(k);\n"
    "  }\n  int &r = m;\n  for (int i = 0; i < n; i++) {\n    if (i < m && m > 0)\n"
    "      a[i] = 0;\n    r++;\n  }\n  int q = 3;\n  auto bump = [&] { q++; };\n"
    "  for (int i = 0; i < n; i++) {\n    if (i < q && q > 0)\n      a[i] = 0;\n"
    "    if (q > 2)\n      a[i] = 1;\n    bump();\n  }\n}\n";

TEST(CheckDetectors, InvariantConditionsOfC) {
  // Once the address of m has been passed to put, the function may have kept it, so later calls in
  // the loop could change m. An "else if" is not reported here although mode is unchanged, because
  // the test is reached only when a test on x[i] has failed. The C++ source is shared with the
  // next test.
  runCases(
      {
          {"fires: unchanged parameters and locals, a global without calls; silent: the loop "
           "variable, an updated local, an element, constants alone, else if, a local of the "
           "body",
           "a.c",
           "int verbose;\nenum { Linear = 1 };\n"
           "void f(int n, double *y, const double *x, int mode, double w) {\n"
           "  int k = 0;\n  int clip = w > 1.0;\n  for (int i = 0; i < n; i++) {\n"
           "    if (mode == Linear && w > 0.0)\n      y[i] = w * x[i];\n"
           "    if (clip)\n      y[i] = 1.0;\n    if (verbose > 1)\n      y[i] += 1.0;\n"
           "    if (i > n / 2)\n      y[i] = 0;\n    if (k > 3)\n      y[i] = 1;\n    k++;\n"
           "    if (x[0] > 0)\n      y[i] = 2;\n    if (Linear)\n      y[i] = 3;\n"
           "    if (x[i] > 0)\n      y[i] = 4;\n    else if (mode > 1)\n      y[i] = 5;\n"
           "    int t = i * 2;\n    if (t > 4)\n      y[i] = 6;\n  }\n}\n",
           {"ZQR022 7 {mode@7, w@7}", "ZQR022 9 {clip@9}", "ZQR022 11 {verbose@11}"}},
          {"silent: C++ references", "a.cpp", CppReferences, {}},
          {"silent: a local whose address is taken, a global with a call or a store through "
           "a pointer in the loop, a call in the condition",
           "a.c",
           "int g;\nvoid put(int *p);\nint h(int);\n"
           "void f(int n, double *y, int *q) {\n  int m = 0;\n  put(&m);\n"
           "  for (int i = 0; i < n; i++) {\n    if (m > 0)\n      y[i] = 0;\n"
           "    if (g > 0)\n      y[i] = 1;\n    put(q);\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    if (g > 0)\n      y[i] = 2;\n    q[i] = 0;\n"
           "  }\n  for (int i = 0; i < n; i++)\n    if (h(n) > 0)\n      y[i] = 3;\n}\n",
           {}},
      },
      {20});
}

// The conditions wanted compare the loop variable with a value that is fixed during the loop, so
// that the loop can be peeled or split instead of testing each time. "i == 0" holds in the first
// iteration only, and "i < k" divides the range in two at k. The related code repeats the
// comparison as written, so ".gt." stays as it is, and a condition with two comparisons lists
// both.
TEST(CheckDetectors, IteratorConditions) {
  runCases(
      {
          {"fires: C peel and split points, a conjunction, the inner loop's variable against "
           "the outer one's, the outer loop's variable tested in the inner loop",
           "a.c",
           "void f(int n, double *a, const double *b, int k) {\n"
           "  for (int i = 0; i < n; i++) {\n    if (i == 0)\n      a[i] = b[i];\n"
           "    if (i < k)\n      a[i] = 0.0;\n    if (i + 1 >= n && i > 1)\n      a[i] = 1.0;\n"
           "  }\n  for (int i = 0; i < n; i++)\n    for (int j = 0; j < n; j++) {\n"
           "      if (i == j)\n        a[i * n + j] = 1.0;\n      if (n - i != 1)\n"
           "        a[j] = 2.0;\n    }\n}\n",
           {"ZQR049 3 {i == 0@3}", "ZQR049 5 {i < k@5}", "ZQR049 7 {i + 1 >= n@7, i > 1@7}",
            "ZQR049 12 {i == j@12}", "ZQR049 14 {n - i != 1@14}"}},
          {"silent: a bound the loop changes, data or a call in the condition, no affine "
           "form, an early exit, a while loop, a body that steps the variable, a negation",
           "a.c",
           "int h(int);\nvoid f(int n, double *a, const double *b, int k) {\n  int m = 0;\n"
           "  for (int i = 0; i < n; i++) {\n    if (i == m)\n      a[i] = 0.0;\n    m = m + 1;\n"
           "    if (b[i] > 0 && i < k)\n      a[i] = 1.0;\n    if (i < h(k))\n      a[i] = 5.0;\n"
           "    if (i % 2 == 0)\n      a[i] = 2.0;\n    if (2 * i == k)\n      a[i] = 2.5;\n"
           "    if (!(i == k))\n      a[i] = 2.7;\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    if (i == k)\n      break;\n    a[i] = 3.0;\n  }\n"
           "  int i = 0;\n  while (i < n) {\n    if (i == 0)\n      a[i] = 4.0;\n    i++;\n  }\n"
           "  for (int j = 0; j < n; j++) {\n    if (j == 3)\n      j += 2;\n  }\n}\n",
           {}},
          {"silent: C++ references", "a.cpp", CppReferences, {}},
          {"fires: a global loop variable; silent: with a call or a store through an int "
           "pointer in the loop", "a.c",
           "int g;\nvoid step(void);\nvoid f(int n, double *a, int *p) {\n"
           "  for (g = 0; g < n; g++) {\n    if (g == 0)\n      a[g] = 0;\n  }\n"
           "  for (g = 0; g < n; g++) {\n    if (g == 0)\n      a[g] = 0;\n    step();\n  }\n"
           "  for (g = 0; g < n; g++) {\n    if (g == 0)\n      a[g] = 0;\n    p[g] = 1;\n  }\n}\n",
           {"ZQR049 5 {g == 0@5}"}},
          {"fires: C++, an else if", "a.cpp",
           "void f(int n, double *a) {\n  for (int i = 0; i < n; ++i)\n"
           "    if (i >= n - 2)\n      a[i] = 0;\n    else if (i == 0)\n      a[i] = 1;\n}\n",
           {"ZQR049 3 {i >= n - 2@3}", "ZQR049 5 {i == 0@5}"}},
          {"fires: Fortran peel and split points, a disjunction, the inner loop's variable, "
           "the outer one's tested in the inner loop",
           "a.f90",
           "subroutine s(n, a, b, k)\n  implicit none\n  integer, intent(in) :: n, k\n"
           "  real, intent(inout) :: a(n, n), b(n)\n  integer :: i, j\n  do i = 1, n\n"
           "    if (i == 1) then\n      b(i) = 0\n    else if (i == n) then\n      b(i) = 1\n"
           "    end if\n"
           "    if (i .gt. n - 1 .or. i < 2) b(i) = 0\n    if (n - i >= k) b(i) = 1\n"
           "    do j = 1, n\n      if (j == i + 1) a(j, i) = 1\n      if (i /= k) a(j, i) = 2\n"
           "    end do\n  end do\nend subroutine\n",
           {"ZQR049 7 {i == 1@7}", "ZQR049 9 {i == n@9}", "ZQR049 12 {i .gt. n - 1@12, i < 2@12}",
            "ZQR049 13 {n - i >= k@13}", "ZQR049 15 {j == i + 1@15}", "ZQR049 16 {i /= k@16}"}},
          {"silent: a local that an internal procedure called in the loop changes", "a.f90",
           "subroutine s(n, a)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(inout) :: a(n)\n  integer :: i, k\n  k = 3\n  do i = 1, n\n"
           "    if (i < k) a(i) = 0\n    call bump()\n  end do\ncontains\n"
           "  subroutine bump()\n    k = k + 1\n  end subroutine\nend subroutine\n",
           {}},
          {"silent: Fortran exit, do while, a function reference, an element, a bound the "
           "loop changes, a negation, no unit coefficient",
           "a.f90",
           "subroutine s(n, a, k)\n  implicit none\n  integer, intent(in) :: n\n"
           "  integer, intent(inout) :: k\n  real, intent(inout) :: a(n)\n  integer :: i\n"
           "  do i = 1, n\n    if (i == k) exit\n    a(i) = 4\n  end do\n  i = 1\n"
           "  do while (i < n)\n    if (i == 1) a(i) = 0\n    i = i + 1\n  end do\n"
           "  do i = 1, n\n    if (mod(i, 2) == 0) a(i) = 1\n"
           "    if (a(i) > 0 .and. i < k) a(i) = 2\n    if (i == k) a(i) = 3\n    k = k + 1\n"
           "    if (.not. (i == n)) a(i) = 5\n    if (2 * i == n) a(i) = 6\n  end do\n"
           "end subroutine\n",
           {}},
      },
      {43});
}

TEST(CheckDetectors, IntegerIncrements) {
  // j grows only when a(i) is positive, so its value cannot be told from i. A "cycle" before the
  // step has the same effect, and a call that gets the counter as an argument may change it. A
  // step of n is not a literal and is left out as well.
  runCases(
      {
          {"fires: a counter stepped on every iteration and used as a subscript; silent: "
           "stepped under a condition, not a subscript",
           "a.f90",
           "subroutine pack(n, a, b, c, m)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(in) :: a(n)\n  real, intent(out) :: b(2 * n), c(n)\n"
           "  integer, intent(out) :: m\n  integer :: i, k, j, p\n  k = 0\n  j = 0\n  p = 1\n"
           "  do i = 1, n\n    k = k + 2\n    b(k) = a(i)\n    if (a(i) > 0) then\n"
           "      j = j + 1\n      c(j) = a(i)\n    end if\n    p = 1 + p\n  end do\n"
           "  m = j + p\nend subroutine pack\n",
           {"ZQR029 12 {b(k)@13}"}},
          {"silent: a step that is not a literal, a loop with cycle, a counter passed to a "
           "procedure",
           "a.f90",
           "subroutine s(n, a, b)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(in) :: a(n)\n  real, intent(inout) :: b(n * n)\n"
           "  integer :: i, k, q\n  k = 0\n  q = 0\n  do i = 1, n\n    k = k + n\n"
           "    b(k) = a(i)\n  end do\n  do i = 1, n\n    if (a(i) < 0) cycle\n    q = q + 1\n"
           "    b(q) = a(i)\n  end do\n  do i = 1, n\n    q = q + 1\n    b(q) = a(i)\n"
           "    call put(b, q)\n  end do\nend subroutine\n",
           {}},
      },
      {27});
}

TEST(CheckDetectors, CIntegerIncrements) {
  // In C++ a plain "bump(k)" may change k, since the parameter is a reference, so the first loop
  // of the last case is silent and the second one fires. Two steps in one iteration, a global
  // counter and a counter whose address was passed are excluded too; so is v, which is set anew in
  // each iteration.
  runCases(
      {
          {"fires: ++, += and k = k + c on every iteration with k as a subscript", "a.c",
           "void f(const double *a, double *b, double *c, int n) {\n  int k = 0, m = 0, q = 5;\n"
           "  for (int i = 0; i < n; i++) {\n    k += 2;\n    b[k] = a[i];\n    c[m] = a[i];\n"
           "    m++;\n  }\n  for (int i = 0; i < n; i++) {\n    q = 1 + q;\n    b[q - 1] = a[i];\n"
           "  }\n}\n",
           {"ZQR029 4 {b[k]@5}", "ZQR029 7 {c[m]@6}", "ZQR029 10 {b[q-1]@11}"}},
          {"silent: packing under a condition, steps that are not literals, globals, counters "
           "stepped twice, continue, break, address taken, not a subscript, declared in the body",
           "a.c",
           "int g;\nvoid put(double *, int *);\n"
           "void f(const double *a, double *b, int n, int s) {\n"
           "  int k = 0, j = 0, p = 0, r = 0, t = 0, u = 0, w = 0;\n"
           "  for (int i = 0; i < n; i++) {\n    if (a[i] > 0) {\n      j++;\n      b[j] = a[i];\n"
           "    }\n    k += s;\n    b[k] = a[i];\n    g++;\n    b[g] = a[i];\n    p++;\n"
           "    b[p] = a[i];\n    p += 1;\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    if (a[i] < 0) continue;\n    r++;\n    b[r] = a[i];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    if (a[i] < 0) break;\n    t++;\n    b[t] = a[i];\n  }\n"
           "  put(b, &u);\n  for (int i = 0; i < n; i++) {\n    u++;\n    b[u] = a[i];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    w++;\n    b[i] = a[i];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    int v = 2 * i;\n    v++;\n    b[v] = a[i];\n  }\n}\n",
           {}},
          {"C++: silent where a call may change the counter through a reference", "a.cpp",
           "void bump(int &k);\nvoid f(const double *a, double *b, int n) {\n  int k = 0, m = 0;\n"
           "  for (int i = 0; i < n; i++) {\n    k++;\n    b[k] = a[i];\n    bump(k);\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    m++;\n    b[m] = a[i];\n  }\n}\n",
           {"ZQR029 10 {b[m]@11}"}},
      },
      {27});
}

// Nothing is reported on a source that does not compile, so a broken file gives one "error" line
// and no findings drawn from a partial parse.
TEST(CheckDetectors, SyntaxErrorsGetNoChecks) {
  // The source has no "implicit none", which check 7 would report in one that compiles; the error
  // line must stand alone.
  EXPECT_EQ(checksOf("subroutine s(\n  x = = 1\nend subroutine\n", "a.f90", {7, 8, 53, 65}),
            std::vector<std::string>{"error"});
  // The C source assigns x on one branch only and then reads it, yet none of the checks asked for
  // may appear next to the error.
  EXPECT_EQ(checksOf("int f(int n) {\n  int x;\n  if (n) x = 1;\n  return x +;\n}\n", "a.c",
                     {62, 63, 65}),
            std::vector<std::string>{"error"});
  // A procedure whose file does not parse is not known to its callers; the
  // callers are still checked.
  EXPECT_EQ(checksOfProject({{"lib.f90", "subroutine two(a, b)\n  real :: a, b\n  a = = b\n"
                                         "end subroutine\n"},
                             {"use.f90", "subroutine u\n  real :: unused\n  call two(1.0)\n"
                                         "end subroutine\n"}},
                            {65, 66, 70, 71}),
            (std::vector<std::string>{"error", "ZQR082 2"}));
}

TEST(CheckDetectors, OnlyTheChecksAskedForAndNotSuppressed) {
  const char *Source = "subroutine s(x)\n  real :: x, y\n  x = 1\nend subroutine\n";
  EXPECT_EQ(checksOf(Source, "a.f90", {}), std::vector<std::string>{});
  EXPECT_EQ(checksOf(Source, "a.f90", {65}), std::vector<std::string>{"ZQR082 2"});
  EXPECT_EQ(checksOf(Source, "a.f90", {7, 65}, {7}), std::vector<std::string>{"ZQR082 2"});
}

TEST(CheckDetectors, CallsOfProceduresOfOtherFiles) {
  // scale_by takes an integer, a double precision factor and an array; clip takes a scalar and an
  // optional real. The source itself has nothing that the checks on calls would report.
  const char *Kernels =
      "subroutine scale_by(n, f, v)\n  implicit none\n  integer, intent(in) :: n\n"
      "  double precision, intent(in) :: f\n  double precision, intent(inout) :: v(n)\n"
      "  v = f * v\nend subroutine\nsubroutine clip(x, lo)\n  implicit none\n"
      "  real, intent(inout) :: x\n  real, intent(in), optional :: lo\n"
      "  if (present(lo)) x = max(x, lo)\nend subroutine\n";
  const char *Caller =
      "subroutine caller(n, v, w)\n  implicit none\n  integer, intent(in) :: n\n"
      "  double precision, intent(inout) :: v(n)\n  real, intent(inout) :: w\n"
      "  real :: s(3)\n  s = w\n  call scale_by(n, 2.0d0, v)\n  call scale_by(n, 2.0, v)\n"
      "  call scale_by(n, 2.0d0)\n  call scale_by(n, 2.0d0, v, w)\n  call clip(s)\n"
      "  call clip(w)\n  call scale_by(n, 2.0d0, w)\nend subroutine\n";
  // The kernels are compiled by another command, so these reports show that the interface of a
  // procedure is carried from one source of the project to another.
  EXPECT_EQ(checksOfProject({{"kernels.f90", Kernels}, {"caller.f90", Caller}}, {66, 70, 71}),
            (std::vector<std::string>{"ZQR083 9", "ZQR088 10", "ZQR089 11", "ZQR083 12",
                                      "ZQR083 14"}));
  // Fixed form and preprocessed callers of the same procedures.
  const char *Old = "      subroutine old(w)\n      real w\n      integer k\n      k = 1\n"
                    "      call clip(w, k)\n      call clip(w, 1.0)\n      end\n";
  const char *Prep = "#define LOWER 1.0\nsubroutine prep(w)\n  implicit none\n"
                     "  real, intent(inout) :: w\n#ifdef BOUNDS\n  call clip(w, LOWER)\n"
                     "#else\n  call clip(w, LOWER, 2.0)\n#endif\nend subroutine\n";
  EXPECT_EQ(checksOfProject({{"old.f", Old}, {"prep.F90", Prep}, {"kernels.f90", Kernels}},
                            {66, 70, 71}),
            (std::vector<std::string>{"ZQR083 5", "ZQR089 8"}));
  // A procedure that two files define is not known; calls stay without an
  // explicit interface.
  const char *Other = "subroutine clip(x)\n  real :: x\n  x = 0\nend subroutine\n";
  EXPECT_EQ(checksOfProject({{"kernels.f90", Kernels}, {"other.f90", Other}, {"caller.f90", Caller}},
                            {54, 66, 70, 71}),
            (std::vector<std::string>{"ZQR068 8 {in 'caller'@8, in 'caller'@9, in 'caller'@10, "
                                      "in 'caller'@11, in 'caller'@14}",
                                      "ZQR068 12 {in 'caller'@12, in 'caller'@13}",
                                      "ZQR083 9", "ZQR088 10", "ZQR089 11", "ZQR083 14"}));
}

TEST(CheckDetectors, ArgumentRanks) {
  runCases(
      {
          {"fires: arrays for scalars, scalars for arrays, other ranks for assumed shapes",
           "a.F90",
           "#define N 10\nmodule m\n  implicit none\ncontains\n  subroutine s(x, v, w)\n"
           "    real, intent(in) :: x\n    real, intent(in) :: v(:)\n"
           "    real, intent(in) :: w(N)\n    print *, x, v, w\n  end subroutine\nend module\n"
           "program p\n  use m\n  implicit none\n  real :: a(N), b(2, 5), c\n  c = 1.0\n"
           "  a = 0.0\n  b = 0.0\n  call s(a, a, a)\n  call s(c, b, b)\n  call s(c, a, c)\n"
           "  call s(c, a, b)\n  call s(1.0, a(2:), a(1))\nend program\n",
           {"ZQR083 19", "ZQR083 20", "ZQR083 21"}},
          {"fires: fixed form", "a.f",
           "      subroutine s(x, d)\n      real x\n      double precision d(2)\n"
           "      print *, x, d\n      end\n      program p\n      real y(2)\n"
           "      double precision e\n      e = 1\n      y = 2.0\n      call s(y, e)\n"
           "      end\n",
           {"ZQR083 11"}},
      },
      {66});
}

TEST(CheckDetectors, CUninitializedVariables) {
  // The operands of && are evaluated from left to right and only while they hold, so r is set by
  // the time "n > r" is reached, and vl is set by tornk before "vl == 1" reads it. The loop
  // variable c of the macro has no initial value but is assigned in the loop's header. The same
  // kind of source as C++ gives nothing.
  runCases(
      {
          {"fires: never assigned, assigned on one branch, in a loop that may not run, in a "
           "switch without default",
           "a.c",
           "int f(int n, int k) {\n  int x, y, z, w;\n  if (n) x = 1;\n"
           "  for (int i = 0; i < n; ++i) z = i;\n  switch (k) {\n  case 0: w = 1; break;\n"
           "  case 1: w = 2;\n  }\n  return x + y + z + w;\n}\n",
           {"ZQR079 2", "ZQR080 9", "ZQR080 9", "ZQR080 9"}},
          {"silent: both branches, loops that run, paths that end, address passed, same test",
           "a.c",
           "#include <stdlib.h>\nvoid fill(int *p);\nint f(int n, int k) {\n"
           "  int a, b, c, d, e, g;\n  if (n) a = 1; else a = 2;\n"
           "  for (int i = 0; i < 3; ++i) b = i;\n  if (n < 0) exit(1); else c = n;\n"
           "  fill(&d);\n  if (k > 1) e = k;\n  if (k > 1) return e;\n"
           "  switch (k) { case 0: g = 0; break; default: g = 1; }\n"
           "  do { n--; } while (n > 0);\n  return a + b + c + d + g;\n}\n",
           {}},
          {"silent: C++ is not checked", "a.cpp",
           "int f(int n) {\n  int x;\n  if (n) x = 1;\n  return x;\n}\n", {}},
          {"silent: a value assigned or passed by address in a chain of && that a later "
           "operand reads, and a loop a macro writes",
           "a.c",
           "int choose(int);\nint tornk(int *vl);\n"
           "#define EACH(n, what) { unsigned c; for (c = 0; c < (unsigned)n; ++c) what; }\n"
           "int f(int n) {\n  int r, vl, s = 0;\n  EACH(n, s += 1);\n"
           "  if (n > 0 && ((r = choose(n)) > 1) && n > r) s++;\n"
           "  return (s && tornk(&vl) && (n > 2 || vl == 1));\n}\n",
           {}},
      },
      {62, 63});
}

// The checks whose tables above hold free-form sources only, in fixed form
// and in preprocessed sources (the configuration's branch decides).
TEST(CheckDetectors, FixedFormAndPreprocessedSources) {
  // Each row carries its own identifiers, so one table can serve many checks. The number at the
  // start of a name is the check's number and not the one in its text identifier.
  struct FormCase {
    Case K;
    std::vector<ZQCheckID> Ids;
  };
  std::vector<FormCase> Cases = {
      {{"54 preprocessed: a macro names the callee, the other branch is left out", "a.F90",
        "#define WORK work\nprogram p\n  implicit none\n#ifdef HAVE_LIB\n  call lib_init()\n"
        "#endif\n  call WORK(1)\nend program\n",
        {"ZQR068 7 {in 'p'@7}"}},
       {54}},
      {{"70 preprocessed: the branch taken misses an argument", "a.F90",
        "subroutine s(a, b)\n  implicit none\n  real, intent(in) :: a, b\n  print *, a, b\n"
        "end subroutine\nprogram p\n  implicit none\n#ifdef TWO\n  call s(1.0, 2.0)\n#else\n"
        "  call s(1.0)\n#endif\nend program\n",
        {"ZQR088 11"}},
       {70, 71}},
      {{"66 fixed form: an integer variable for a real dummy", "a.f",
        "      subroutine s(x, d)\n      real x\n      double precision d\n"
        "      print *, x, d\n      end\n      program p\n      integer k\n      real y\n"
        "      k = 1\n      y = 2.0\n      call s(k, 1.0d0)\n      call s(y, 1.0d0)\n      end\n",
        {"ZQR083 11"}},
       {66}},
      {{"55 fixed form", "a.f",
        "      module m\n      integer k\n      end module\n      subroutine s\n      use m\n"
        "      k = 1\n      end\n",
        {"ZQR069 5"}},
       {55}},
      {{"55 preprocessed", "a.F90",
        "module m\n  integer :: k\nend module\nsubroutine s\n#ifdef ONLY\n  use m, only: k\n"
        "#else\n  use m\n#endif\n  k = 1\nend subroutine\n",
        {"ZQR069 8"}},
       {55}},
      {{"57 and 61 preprocessed: a macro kind", "a.F90",
        "#define WP 8\nsubroutine s\n  implicit none\n  real(WP) :: a\n  real*4 :: b\n"
        "  a = 1\n  b = 2\n  print *, a, b\nend subroutine\n",
        {"ZQR075 1 {real*4@5}", "ZQR071 4"}},
       {57, 61}},
      {{"58 preprocessed", "a.F90",
        "subroutine s\n  implicit none\n#ifdef KEEP\n  integer, save :: calls = 0\n#else\n"
        "  integer :: calls = 0\n#endif\n  calls = calls + 1\n  print *, calls\nend subroutine\n",
        {"ZQR072 6"}},
       {58}},
      {{"56 fixed form; 69 not for an external procedure", "a.f",
        "      subroutine s(n, a, b)\n      integer n\n      real a(*), b(n)\n      a(1) = b(1)\n"
        "      end\n",
        {"ZQR070 3"}},
       {56, 69}},
      {{"69 preprocessed: a macro extent", "a.F90",
        "#define EXTENT n\nmodule m\ncontains\n  subroutine s(n, b)\n    integer, intent(in) :: n\n"
        "    real, intent(inout) :: b(EXTENT)\n    b = 0\n  end subroutine\nend module\n",
        {"ZQR087 6"}},
       {56, 69}},
      {{"59 preprocessed: only the branch taken", "a.F90",
        "subroutine s\n#ifdef LEGACY\n  common /old/ a\n#endif\n  common /cfg/ n\n  n = 1\n"
        "end subroutine\n",
        {"ZQR073 5 {@5} [COMMON block@5]"}},
       {59}},
      {{"62 and 64 preprocessed: the assignment is in the branch not taken", "a.F90",
        "subroutine s(r)\n  implicit none\n  real, intent(out) :: r\n  real :: t\n#ifdef INIT\n"
        "  t = 0\n  r = t\n#endif\n  print *, t\nend subroutine\n",
        {"ZQR081 3", "ZQR079 4"}},
       {62, 64}},
      {{"63 fixed form", "a.f",
        "      subroutine s(n)\n      implicit none\n      integer n, k\n"
        "      if (n .gt. 0) then\n        k = 1\n      end if\n      print *, k\n      end\n",
        {"ZQR080 7"}},
       {63}},
      {{"63 preprocessed: a macro in the test", "a.F90",
        "#define LIMIT 0\nsubroutine s(n)\n  implicit none\n  integer, intent(in) :: n\n"
        "  integer :: k\n  if (n > LIMIT) k = 1\n  print *, k\nend subroutine\n",
        {"ZQR080 7"}},
       {63}},
      {{"67 fixed form", "a.f",
        "      recursive subroutine r(n)\n      integer n\n      if (n .gt. 0) call r(n - 1)\n"
        "      end\n",
        {"ZQR085 3 {'r' calls itself@3}"}},
       {67}},
      {{"20 fixed form", "a.f",
        "      subroutine s(n, a, flag)\n      integer n, i\n      real a(n)\n      logical flag\n"
        "      do i = 1, n\n        if (flag) a(i) = 0\n      end do\n      end\n",
        {"ZQR022 6 {flag@6}"}},
       {20}},
      {{"27 preprocessed: a macro step", "a.F90",
        "#define STEP 1\nsubroutine s(n, a, b)\n  implicit none\n  integer, intent(in) :: n\n"
        "  real, intent(in) :: a(n)\n  real, intent(out) :: b(2 * n)\n  integer :: i, k\n"
        "  k = 0\n  do i = 1, n\n    k = k + STEP\n    b(k) = a(i)\n  end do\nend subroutine\n",
        {"ZQR029 10 {b(k)@11}"}},
       {27}},
      {{"1 preprocessed: a module variable", "a.F90",
        "module state\n  implicit none\n  real :: field(10)\nend module\nsubroutine step\n"
        "  use state, only: field\n  implicit none\n#ifdef RESET\n  field = 0\n#endif\n"
        "  field(1) = field(2)\nend subroutine\n",
        {"ZQR001 11 {field (read and written)@11}"}},
       {1}},
  };
  // The rows are compiled one by one as in runCases, which cannot be used here because it takes
  // one list of identifiers for a whole table.
  for (const FormCase &F : Cases)
    EXPECT_EQ(checksOf(F.K.Source, F.K.File, F.Ids), F.K.Expected) << F.K.Name;
}

} // namespace

TEST(CheckDetectors, CArithmetic) {
  runCases(
      {
          {"fires: pow with small integer and half exponents in a loop", "a.c",
           "#include <math.h>\nvoid f(double *y, const double *x, int n) {\n"
           "  for (int i = 0; i < n; i++) {\n    y[i] = pow(x[i], 2);\n"
           "    y[i] += pow(x[i], 0.5);\n    y[i] += pow(x[i], -1.0);\n  }\n}\n",
           {"ZQR031 4", "ZQR031 5", "ZQR031 6"}},
          {"silent: pow outside loops, with other exponents, a side-effecting base, a user pow",
           "a.c",
           "#include <math.h>\ndouble g(void);\ndouble f(double *y, double x, double e, int n) {\n"
           "  for (int i = 0; i < n; i++)\n    y[i] = pow(x, 2.7) + pow(x, e) + pow(g(), 2) + "
           "pow(x, 7);\n  return pow(x, 2);\n}\n",
           {}},
          {"fires: float arguments to double functions narrowed back, narrowing arguments", "a.c",
           "#include <math.h>\n#include <stdlib.h>\nfloat f(float x, double d) {\n"
           "  float y = sin(x);\n  y += sinf(d);\n  int k = abs(d);\n  return y + k;\n}\n",
           {"ZQR032 4", "ZQR037 5", "ZQR037 6"}},
          {"silent: results kept in double, matching precisions, float constants", "a.c",
           "#include <math.h>\n#include <stdlib.h>\ndouble f(float x, double d, int i) {\n"
           "  double y = sin(x);\n  float z = sinf(x) * (2.0f * x);\n"
           "  return y + z + sin(d) + abs(i) - d / 2.0;\n}\n",
           {}},
          {"fires: double constants widening float arithmetic", "a.c",
           "float f(float x) {\n  float y = x * 2.0;\n  y += 0.5;\n  return y - (-1.5);\n}\n",
           {"ZQR044 2", "ZQR044 3", "ZQR044 4"}},
          {"silent: a double constant in float arithmetic whose result stays double", "a.c",
           "#include <math.h>\nlong q(float x) {\n  return lrint(32767.0 * x);\n}\n"
           "double g(float x, float y) {\n  return (x * 0.5) * y;\n}\n",
           {}},
          {"fires: loop-invariant divisor, chained divisions, multiply-add", "a.c",
           "void f(double *y, const double *x, double d, double e, int n) {\n"
           "  double s = 0;\n  for (int i = 0; i < n; i++) {\n    y[i] = x[i] / d;\n"
           "    s += x[i] * y[i];\n  }\n  y[0] = s / d / e;\n  y[1] = d * e + s;\n}\n",
           {"ZQR045 4", "ZQR048 5", "ZQR046 7", "ZQR048 8"}},
          {"silent: divisors the loop changes, integer arithmetic, divisions outside loops",
           "a.c",
           "void f(double *y, const double *x, double d, int k, int n) {\n"
           "  for (int i = 0; i < n; i++) {\n    y[i] = x[i] / d;\n    d = d + 1;\n"
           "    k = k / n / 2 + k * n;\n    y[i] = y[i] / x[i];\n  }\n"
           "  y[0] = x[0] / d + y[1] * y[2];\n}\n",
           {"ZQR048 8"}},
          {"silent: the block of a do-while (0), which a macro writes, runs once", "a.c",
           "#define SET(p, v) do { (p)[0] = (v) / 2.0; (p)[1] = 1 / (v); } while (0)\n"
           "void f(double *y, double d) {\n  SET(y, d);\n  do { y[2] /= d; } while (0);\n}\n",
           {}},
      },
      {29, 30, 34, 39, 40, 41, 42});
}

TEST(CheckDetectors, CPointerNotation) {
  runCases(
      {
          {"fires: pointers stepped in the loop body and header, dereferenced sums", "a.c",
           "void f(double *dst, const double *src, int n) {\n"
           "  for (int i = 0; i < n; i++) {\n    *dst = *(src + i);\n    dst++;\n  }\n"
           "  for (const double *p = src; p < src + n; p++)\n    dst[0] += p[0];\n}\n",
           {"ZQR086 3", "ZQR028 4 {*dst@3}", "ZQR028 6 {p[0]@7}"}},
          {"silent: steps of unused pointers, conditional steps, subscripts, outside loops",
           "a.c",
           "void f(double *dst, const double *src, int n, int k) {\n  const double *q = src;\n"
           "  for (int i = 0; i < n; i++) {\n    dst[i] = src[i];\n    q++;\n"
           "    if (dst[i] > 0) dst++;\n  }\n  *(dst + k) = *q;\n}\n",
           {}},
          {"silent: a step that a continue or a break before it may skip; fires: the header's "
           "step, which every iteration runs, and one after the continue of an inner loop",
           "a.c",
           "void f(char *s, char *t, const double *x, double *y, int n) {\n"
           "  char *d = s;\n  for (; *s; s++) {\n    if (*s == ' ')\n      continue;\n"
           "    *d = *s;\n    d++;\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    if (x[i] < 0)\n      break;\n"
           "    *t = 'x';\n    t++;\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    for (int j = 0; j < n; j++)\n"
           "      if (x[j] > 0)\n        continue;\n    *y = x[i];\n    y++;\n  }\n}\n",
           {"ZQR028 3 {*s@4, *s@6}", "ZQR028 20 {*y@19}"}},
      },
      {26, 68});
}

TEST(CheckDetectors, SuggestionsFromMacroText) {
  runSuggestionCases(
      {
          {"a division by a macro of constants is folded; divisions spelt by macros get the "
           "advice without a replacement; written ones get one",
           "a.c",
           "#define GAM 1.4\n#define fzz (8./(9.*GAM))\n#define delta (beta/gamma)\n"
           "double f(double a, double x, double beta, double gamma, double g) {\n"
           "  double r = a / fzz;\n  r += delta / (x - 1.);\n  r += a / (8. / (9. * g));\n"
           "  r += (((a / x) / g) / r) / x;\n  return r + a / x / g;\n}\n",
           {"ZQR046 6: Expand the macros of 'delta / (x - 1.)' and write its two divisions as "
            "one division by the product of the divisors",
            "ZQR046 7: Replace 'a / (8. / (9. * g))' with 'a * (9. * g) / 8.'",
            "ZQR046 8: Replace '(((a / x) / g) / r) / x' with '((a / x) / g) / (r * x)'",
            "ZQR046 9: Replace 'a / x / g' with 'a / (x * g)'"}},
          {"one check per place: a macro that dereferences a sum twice", "a.c",
           "#define SISNAN(x) (x != x)\n"
           "#define CISNAN(x) (SISNAN(*((const float*) &x)) || SISNAN(*(((const float*) &x)+1)))\n"
           "int f(const float *x, const float *y, int n) {\n  int k = 0;\n"
           "  for (int i = 0; i < n; i++) {\n    if (CISNAN(x[i]))\n      k++;\n"
           "    k += *(y + i) > 0;\n  }\n  return k;\n}\n",
           {"ZQR086 6: Write the dereferenced sum '*(p + i)' that the expansion of 'CISNAN(x[i])' "
            "holds as an element 'p[i]' in the macro's definition",
            "ZQR086 8: Write 'y[i]' instead of '*(y + i)'"}},
      },
      {41, 68});
}

// The replacement is built from the declared bounds. a(n, m) has two dimensions and becomes
// a(:,:), and b(0:n-1) becomes b(0:), since an assumed-shape dummy starts at 1 unless a lower
// bound is given and b(0) would then name another element. The advice for c(n, *) also has one
// colon per dimension.
TEST(CheckDetectors, ArrayDummyShapes) {
  runSuggestionCases(
      {
          {"one colon per rank, lower bounds kept", "a.f90",
           "module m\ncontains\n  subroutine s(a, b, c, n, m)\n    integer, intent(in) :: n, m\n"
           "    real(8), intent(inout) :: a(n, m), b(0:n-1)\n    real(8), intent(in) :: c(n, *)\n"
           "    a(1, 1) = b(0) + c(1, 1)\n  end subroutine\nend module\n",
           {"ZQR087 5: Declare 'a' as an assumed-shape array (a(:,:)) so that its extents come "
            "with it",
            "ZQR087 5: Declare 'b' as an assumed-shape array (b(0:)) so that its extents come "
            "with it",
            "ZQR070 6: Declare 'c' as an assumed-shape array (c(:,:))"}},
      },
      {56, 69});
}

// error_unit and c_null_ptr are constants of modules that the compiler supplies, so there is
// nothing to pass as an argument. This has to hold when the constant is renamed, as output_unit to
// out, and when it arrives through another module, as c_short through passes_on. Variables on the
// same paths, count and limit, are still reported.
TEST(CheckDetectors, IntrinsicModuleConstantsAreNoGlobals) {
  // With a single global the advice is in the singular and names the variable and the procedure.
  // The word after each name comes from its uses: limit is only read, while "count = count + 1"
  // both reads and writes.
  runSuggestionCases(
      {
          {"silent: named constants of intrinsic modules; one global reads in the singular",
           "a.f90",
           "module m\n  implicit none\n  integer :: count\ncontains\n  subroutine s(x)\n"
           "    use, intrinsic :: iso_fortran_env, only: error_unit, out => output_unit\n"
           "    real, intent(in) :: x\n    write (error_unit, *) x\n    write (out, *) x\n"
           "    count = count + 1\n  end subroutine\nend module\n"
           "subroutine t(x)\n  use iso_fortran_env, only: error_unit\n  implicit none\n"
           "  real, intent(in) :: x\n  write (error_unit, *) x\nend subroutine\n",
           {"ZQR001 10 {count (read and written)@10}: Pass 'count' to 's' as an argument instead "
            "of using it as a global variable"}},
          {"silent: the constants of an intrinsic module that a module of another file passes "
           "on; fires: that module's variable",
           "a.f90",
           "module passes_on\n  use iso_c_binding\n  implicit none\n  integer :: limit\n"
           "end module\nsubroutine u(p)\n  use passes_on\n  implicit none\n"
           "  type(c_ptr), intent(out) :: p\n  integer(c_int) :: k\n  p = c_null_ptr\n"
           "  k = c_short + limit\n  print *, k\nend subroutine\n",
           {"ZQR001 12 {limit (read)@12}: Pass 'limit' to 'u' as an argument instead of using it "
            "as a global variable"}},
      },
      {1});
}

TEST(CheckDetectors, CPointerAssignmentsInNests) {
  // Replacing the pointer by the subscripted array is possible only if nothing else depends on it.
  // In the third nest p is given a new value after the loops before it is read, so its last value
  // is not missed; in the silent source c[0] = p[0] reads it. Another statement between the loops
  // would still separate them, and a subscript that uses k is not fixed while the inner loop
  // changes k.
  runCases(
      {
          {"fires: &a[i * n], rows of a matrix and of an array of pointers, a + i * n, a "
           "pointer assigned again before its next use",
           "a.c",
           "void f(double *a, double m[][100], double **r, const double *b, int n) {\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    for (int j = 0; j < n; j++)\n      row[j] = b[j] * 2;\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = m[i];\n    const double *s = r[i];\n"
           "    for (int j = 0; j < n; j++)\n      row[j] += s[j + 1];\n  }\n  double *p;\n"
           "  for (int i = 0; i < n; i++) {\n    p = a + i * n;\n"
           "    for (int j = 0; j < n; j++)\n      p[j] = 0;\n  }\n  p = a;\n  p[0] = 1;\n}\n",
           {"ZQR030 2 {double *row = &a[i * n]@3} {row[j]@5}",
            "ZQR030 7 {double *row = m[i]@8, const double *s = r[i]@9} {row[j]@11} {s[j + 1]@11}",
            "ZQR030 14 {p = a + i * n@15} {p[j]@17}"}},
          {"silent: used after the inner loop or the outer one, advanced, not indexed by the "
           "outer variable, other statements between the loops, the array named in the inner "
           "loop, two pointers into one array, a subscript the loop changes, passed to a call, "
           "an early exit",
           "a.c",
           "double g(double *);\n"
           "void f(double *a, double *c, const double *b, int n, int k) {\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    for (int j = 0; j < n; j++)\n      row[j] = b[j];\n    row[0] = 1;\n  }\n"
           "  double *p;\n  for (int i = 0; i < n; i++) {\n    p = &a[i * n];\n"
           "    for (int j = 0; j < n; j++)\n      p[j] = b[j];\n  }\n  c[0] = p[0];\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    for (int j = 0; j < n; j++)\n      *row++ = b[j];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[k * n];\n"
           "    for (int j = 0; j < n; j++)\n      row[j] = b[j];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n    c[i] = 0;\n"
           "    for (int j = 0; j < n; j++)\n      row[j] = b[j];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    for (int j = 0; j < n; j++)\n      row[j] = a[j];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    const double *up = &a[(i + 1) * n];\n"
           "    for (int j = 0; j < n; j++)\n      row[j] = up[j];\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n + k];\n"
           "    for (int j = 0; j < n; j++) {\n      row[j] = b[j];\n      k++;\n    }\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    for (int j = 0; j < n; j++)\n      c[j] = g(row);\n  }\n"
           "  for (int i = 0; i < n; i++) {\n    double *row = &a[i * n];\n"
           "    for (int j = 0; j < n; j++) {\n      if (b[j] < 0) break;\n      row[j] = b[j];\n"
           "    }\n  }\n}\n",
           {}},
      },
      {28});
}

// The Fortran form of the same check, with sections of target arrays in place of C pointers.
TEST(CheckDetectors, FortranPointerAssignmentsInNests) {
  const char *Head = "subroutine f(a, b, n)\n  implicit none\n  integer, intent(in) :: n\n"
                     "  real, intent(inout), target :: a(n, n)\n"
                     "  real, intent(in), target :: b(:, :)\n"
                     "  real, pointer :: p(:), q(:)\n  integer :: i, j, k\n";
  auto Source = [&](const char *Body) { return std::string(Head) + Body + "end subroutine\n"; };
  // Each row is the body of the subroutine and its expected lines. In the second row p points to a
  // section of a and q to one of b, and the later "p => b(:, 1)" gives p a new target before it is
  // read. The last row stays silent because of the exit in the inner loop.
  std::vector<std::pair<std::string, std::vector<std::string>>> Cases = {
      {"  do j = 1, n\n    p => a(:, j)\n    do i = 1, n\n      p(i) = 2.0 * p(i)\n"
       "    end do\n  end do\n",
       {"ZQR030 8 {p => a(:, j)@9} {p(i)@11}"}},
      {"  do j = 1, n\n    p => a(:, j)\n    q => b(j + 1, :)\n    do i = 1, n\n"
       "      p(i) = q(i)\n    end do\n  end do\n  p => b(:, 1)\n  p(1) = 0\n",
       {"ZQR030 8 {p => a(:, j)@9, q => b(j + 1, :)@10} {p(i)@12} {q(i)@12}"}},
      // Silent: used after the loops, advanced, not indexed by the outer
      // variable, a statement between the loops, the array named in the
      // inner loop, two pointers into one array, a section of a section.
      {"  do j = 1, n\n    p => a(:, j)\n    do i = 1, n\n      p(i) = 0\n    end do\n"
       "  end do\n  p(1) = 1\n",
       {}},
      {"  do j = 1, n\n    p => a(:, j)\n    do i = 1, n\n      p => a(:, i)\n    end do\n"
       "  end do\n",
       {}},
      {"  k = 1\n  do j = 1, n\n    p => a(:, k)\n    do i = 1, n\n      p(i) = 0\n    end do\n"
       "  end do\n",
       {}},
      {"  do j = 1, n\n    p => a(:, j)\n    k = j\n    do i = 1, n\n      p(i) = 0\n"
       "    end do\n  end do\n",
       {}},
      {"  do j = 1, n\n    p => a(:, j)\n    do i = 1, n\n      p(i) = a(i, 1)\n    end do\n"
       "  end do\n",
       {}},
      {"  do j = 2, n\n    p => a(:, j)\n    q => a(:, j - 1)\n    do i = 1, n\n"
       "      p(i) = q(i)\n    end do\n  end do\n",
       {}},
      {"  do j = 1, n\n    p => a(2:n, j)\n    do i = 1, n - 1\n      p(i) = 0\n    end do\n"
       "  end do\n",
       {}},
      {"  do j = 1, n\n    p => a(:, j)\n    do i = 1, n\n      if (p(i) < 0) exit\n"
       "      p(i) = 0\n    end do\n  end do\n",
       {}},
  };
  // The body is printed on failure, since these rows have no names.
  for (const auto &[Body, Expected] : Cases)
    EXPECT_EQ(checksOf(Source(Body.c_str()), "a.f90", {28}), Expected) << Body;
}

// Check 3 (ZQR003) stands at a function's definition and check 23 (ZQR025) at a call in a loop. sq
// earns both, while norm, which takes an array and is not called here, earns only the first. In
// the third case f is called in both offloaded loops and lacks both device annotations, so it is
// reported once for OpenMP and once for OpenACC; g and h carry the one that their loop needs.
TEST(CheckDetectors, CPureFunctions) {
  // A function is not pure if it writes a global or through a pointer, does output, or calls one
  // that does: twice is ruled out by count. The functions of the offload case are already marked
  // pure, which keeps check 3 out of the expected lines, and no simd advice is expected for their
  // calls either.
  runCases(
      {
          {"fires: pure functions not declared so; declare simd for scalar ones called in loops",
           "a.c",
           "#include <math.h>\nstatic double sq(double x) { return x * x; }\n"
           "double norm(const double *v, int n) {\n  double s = 0;\n"
           "  for (int i = 0; i < n; i++)\n    s = s + sq(v[i]);\n  return sqrt(s);\n}\n",
           {"ZQR003 2", "ZQR003 3", "ZQR025 6 {sq@2}"}},
          {"silent: global writes, writes through pointers, I/O, impure callees, declared ones, "
           "void functions, annotated simd",
           "a.c",
           "#include <stdio.h>\nint calls;\n"
           "int count(int x) { calls++; return x; }\n"
           "int fill(int *p) { p[0] = 1; return 0; }\n"
           "int say(int x) { printf(\"%d\", x); return x; }\n"
           "int twice(int x) { return count(x) * 2; }\n"
           "__attribute__((pure)) int same(int x) { return x; }\n"
           "void nothing(int x) { int y = x; (void)y; }\n"
           "#pragma omp declare simd\n__attribute__((const)) double cube(double x) { return x * x * x; }\n"
           "void loop(double *a, int n) {\n  for (int i = 0; i < n; i++)\n    a[i] = cube(a[i]);\n}\n",
           {}},
          {"fires: device annotation for functions called in offloaded loops; silent: annotated",
           "a.c",
           "__attribute__((pure)) double f(double x) { return 2 * x; }\n"
           "#pragma omp declare target\n__attribute__((pure)) double g(double x) { return x + 1; }\n"
           "#pragma omp end declare target\n"
           "#pragma acc routine seq\n__attribute__((pure)) double h(double x) { return x - 1; }\n"
           "void run(double *a, int n) {\n"
           "#pragma omp target teams distribute parallel for map(tofrom: a[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = f(a[i]) + g(a[i]);\n"
           "#pragma acc parallel loop copy(a[0:n])\n"
           "  for (int i = 0; i < n; i++)\n    a[i] = f(a[i]) + h(a[i]);\n}\n",
           {"ZQR026 10 {f@1}", "ZQR027 13 {f@1}"}},
      },
      {3, 23, 24, 25});
}

TEST(CheckDetectors, FortranPureProcedures) {
  // Reading a variable from outside is enough to rule a function out: useg reads the module
  // variable g, and weigh reads its host's w, while half beside it uses only its dummy and is
  // reported. Output hidden behind a type-bound call counts as well. The annotation may stand in
  // the procedure or in the module under the procedure's name, as "routine(h)" does.
  runCases(
      {
          {"fires: inferred and declared pure scalar functions called in a loop, once per loop",
           "a.f90",
           "module k\n  implicit none\n  real :: scale = 2.0\ncontains\n"
           "  real function sq(x)\n    real, intent(in) :: x\n    sq = x * x\n  end function\n"
           "  pure real function cube(x)\n    real, intent(in) :: x\n    cube = x * x * x\n"
           "  end function\n"
           "  real function twice(x)\n    real, intent(in) :: x\n    twice = 2 * sq(x)\n"
           "  end function\n"
           "  subroutine clamp(x)\n    real, intent(inout) :: x\n    x = min(x, 1.0)\n"
           "  end subroutine\n"
           "  subroutine run(a, n)\n    integer, intent(in) :: n\n"
           "    real, intent(inout) :: a(n)\n    integer :: i\n    do i = 1, n\n"
           "      a(i) = sq(a(i)) + cube(a(i)) + sq(1.0)\n      a(i) = twice(a(i))\n"
           "      call clamp(a(i))\n    end do\n    a(1) = sq(a(2))\n  end subroutine\n"
           "end module\n",
           {"ZQR025 26 {sq@5}", "ZQR025 26 {cube@9}", "ZQR025 27 {twice@13}"}},
          {"silent: I/O, stop, saved and module variables, impure callees, external and "
           "intrinsic calls, array dummies, annotated, arrays of a callee's name",
           "a.f90",
           "module m\n  implicit none\n  real :: g\ncontains\n"
           "  real function say(x)\n    real, intent(in) :: x\n    print *, x\n    say = x\n"
           "  end function\n"
           "  real function halt(x)\n    real, intent(in) :: x\n    if (x < 0) stop\n"
           "    halt = x\n  end function\n"
           "  real function count(x)\n    real, intent(in) :: x\n    integer, save :: n = 0\n"
           "    n = n + 1\n    count = x\n  end function\n"
           "  real function setg(x)\n    real, intent(in) :: x\n    g = x\n    setg = x\n"
           "  end function\n"
           "  real function useg(x)\n    real, intent(in) :: x\n    useg = x * g\n"
           "  end function\n"
           "  real function via(x)\n    real, intent(in) :: x\n    via = say(x)\n  end function\n"
           "  real function ext(x)\n    real, intent(in) :: x\n    real, external :: other\n"
           "    ext = other(x)\n  end function\n"
           "  real function rnd(x)\n    real, intent(in) :: x\n    call random_number(rnd)\n"
           "  end function\n"
           "  real function total(v)\n    real, intent(in) :: v(:)\n    total = sum(v)\n"
           "  end function\n"
           "  real function marked(x)\n    real, intent(in) :: x\n    !$omp declare simd(marked)\n"
           "    marked = x + 1\n  end function\n"
           "  real function upd(x)\n    real, intent(inout) :: x\n    x = x + 1\n    upd = x\n"
           "  end function\n"
           "  real function pf(x)\n    real, intent(in) :: x\n    pf = x\n  end function\n"
           "  subroutine run(a, n)\n    integer, intent(in) :: n\n"
           "    real, intent(inout) :: a(n)\n    real :: pf(3)\n    integer :: i\n"
           "    do i = 1, n\n      a(i) = say(a(i)) + halt(a(i)) + count(a(i)) + setg(a(i))\n"
           "      a(i) = useg(a(i)) + via(a(i)) + ext(a(i)) + rnd(a(i)) + total(a)\n"
           "      a(i) = marked(a(i)) + sqrt(a(i)) + upd(a(i)) + pf(1)\n    end do\n"
           "  end subroutine\nend module\n",
           {}},
          {"fires: offloaded loops without device annotations, subroutines included; silent: "
           "annotated in the procedure or by name in the module",
           "a.f90",
           "module d\n  implicit none\n  !$acc routine(h) seq\ncontains\n"
           "  real function f(x)\n    real, intent(in) :: x\n    f = 2 * x\n  end function\n"
           "  real function g(x)\n    real, intent(in) :: x\n    !$omp declare target\n"
           "    g = x + 1\n  end function\n"
           "  real function h(x)\n    real, intent(in) :: x\n    h = x - 1\n  end function\n"
           "  subroutine p(x)\n    real, intent(inout) :: x\n    x = -x\n  end subroutine\n"
           "  subroutine run(a, n)\n    integer, intent(in) :: n\n"
           "    real, intent(inout) :: a(n)\n    integer :: i\n"
           "    !$omp target teams distribute parallel do map(tofrom: a)\n    do i = 1, n\n"
           "      a(i) = f(a(i)) + g(a(i))\n      call p(a(i))\n    end do\n"
           "    !$acc parallel loop copy(a)\n    do i = 1, n\n"
           "      a(i) = f(a(i)) + h(a(i))\n    end do\n  end subroutine\nend module\n",
           {"ZQR026 28 {f@5}", "ZQR026 29 {p@18}", "ZQR027 33 {f@5}"}},
          {"internal procedures: fires on one that reads only its dummies, silent on one that "
           "reads its host's variables",
           "a.f90",
           "subroutine host(a, n)\n  implicit none\n  integer, intent(in) :: n\n"
           "  real, intent(inout) :: a(n)\n  real :: w\n  integer :: i\n  w = 0.5\n"
           "  do i = 1, n\n    a(i) = half(a(i)) + weigh(a(i))\n  end do\ncontains\n"
           "  real function half(x)\n    real, intent(in) :: x\n    half = x / 2\n"
           "  end function\n  real function weigh(x)\n    real, intent(in) :: x\n"
           "    weigh = x * w\n  end function\nend subroutine\n",
           {"ZQR025 9 {half@12}"}},
          {"silent: a type-bound call that prints", "a.f90",
           "module t\n  implicit none\n  type :: counter\n    integer :: n = 0\n"
           "  contains\n    procedure :: show\n  end type\n"
           "contains\n  subroutine show(self)\n    class(counter), intent(in) :: self\n"
           "    print *, self%n\n  end subroutine\n"
           "  real function counted(x)\n    real, intent(in) :: x\n    type(counter) :: c\n"
           "    call c%show()\n    counted = x\n  end function\n"
           "  subroutine run(a, n)\n    integer, intent(in) :: n\n"
           "    real, intent(inout) :: a(n)\n    integer :: i\n    do i = 1, n\n"
           "      a(i) = counted(a(i))\n    end do\n  end subroutine\nend module\n",
           {}},
          {"fixed form", "a.f",
           "      real function sq(x)\n      real x\n      sq = x * x\n      end\n"
           "      subroutine run(a, n)\n      integer n, i\n      real a(n), sq\n"
           "      do 10 i = 1, n\n        a(i) = sq(a(i))\n   10 continue\n      end\n",
           {"ZQR025 9 {sq@1}"}},
      },
      {23, 24, 25});
}

TEST(CheckDetectors, CLoopForms) {
  // Each variable of the silent case breaks the pattern in its own way: s keeps its value between
  // iterations, u is used in a second loop, v is assigned under a condition and may hold an older
  // value, and w is static. Among the while loops one has a break, one changes j twice, and one
  // compares with the global g.
  runCases(
      {
          {"fires: scalars assigned first in the only loop using them; counting while loops",
           "a.c",
           "void f(double *a, const double *b, int n) {\n  double t;\n  int i = 0;\n"
           "  for (int k = 0; k < n; k++) {\n    t = b[k] * 2;\n    a[k] = t + t;\n  }\n"
           "  while (i < n) {\n    a[i] += 1;\n    i++;\n  }\n}\n",
           {"ZQR002 2", "ZQR017 8"}},
          {"silent: values carried across iterations or out of the loop, uses in two loops, "
           "statics, while loops with jumps, other changes or a non-local bound",
           "a.c",
           "int g;\nint f(double *a, int n, int m) {\n  double s = 0, u, v;\n  static double w;\n"
           "  int i = 0, j = 0, k = 0;\n"
           "  for (int q = 0; q < n; q++) {\n    s = s + a[q];\n    u = a[q];\n"
           "    if (u > 0) v = u;\n    w = v;\n    a[q] = w;\n  }\n"
           "  for (int q = 0; q < n; q++) a[q] = u;\n"
           "  while (i < n) {\n    if (a[i] < 0) break;\n    i++;\n  }\n"
           "  while (j < n) {\n    j += a[j] > 0;\n    j++;\n  }\n"
           "  while (k < g) {\n    a[k] = 0;\n    k++;\n  }\n  return (int)s + i + j + k + m;\n}\n",
           {}},
      },
      {2, 15});
}

TEST(CheckDetectors, COpenMPCanonicalForm) {
  // The loops stay silent where the rewrite would not hold: a break can leave before the step, j
  // is also changed in the body, or the step is k, whose value is not known from the source. In
  // the first silent loop the header already has the form wanted.
  runCases(
      {
          {"fires: counter stepped at the end of the body, other variables stepped in the header",
           "a.c",
           "void f(double *a, const double *b, int n) {\n  int i, j;\n"
           "  for (i = 0; i < n;) {\n    a[i] = b[i];\n    i++;\n  }\n"
           "  for (i = 0, j = n - 1; i < n; i++, j--)\n    a[i] = b[j];\n}\n",
           {"ZQR024 3", "ZQR024 7"}},
          {"silent: canonical loops, jumps, counters changed in the body, steps that vary",
           "a.c",
           "void f(double *a, int n, int k) {\n  int i, j;\n"
           "  for (i = 0; i < n; i++)\n    a[i] = 0;\n"
           "  for (i = 0; i < n;) {\n    if (a[i] > 0) break;\n    i++;\n  }\n"
           "  for (i = 0, j = 0; i < n; i++, j++)\n    j += a[i] > 0;\n"
           "  for (i = 0, j = 0; i < n; i++, j += k)\n    a[j] = 1;\n"
           "  for (i = 0; i < n;) {\n    a[i] = 0;\n    i += k;\n  }\n}\n",
           {}},
      },
      {22});
}
