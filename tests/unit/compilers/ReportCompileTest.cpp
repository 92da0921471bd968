/*
 * Checks how a compile made for its vectorization report is set up, run and read back. Some tests
 * compare rewritten argument lists, time limits and failure texts as plain data. The fixture tests
 * run installed or fake compilers in a scratch directory, collect statuses in maps keyed by file
 * position, and then list the scratch and temporary directories to find stray files. Compiler
 * lookups go through the fixture's store, and the info pointers they give are used for the rest of
 * the test. Environment variables belong to the whole process, so code that sets one restores or
 * clears it afterwards.
 */
#include "RealCompilers.h"
#include "compilers/CompilerFlags.h"
#include "compilers/CompilerRunResult.h"
#include "compilers/ReportCompile.h"
#include "compilers/TargetCompilerCache.h"
#include "support/FilePosition.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "zq/zq.h"

#include "gtest/gtest.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace talvo;
using llvm::SmallString;
using llvm::StringRef;

namespace {

using K = SupportedCompilerKind;
using S = VectorizationStatus;
using Args = std::vector<std::string>;

TEST(ReportCompile, Arguments) {
  struct Case {
    // The kind decides what a spelling means. For gcc, -MT takes a value and goes away with it,
    // but for cl and clang-cl /MTd and -MT choose the runtime library and must stay. Nvfortran
    // loses its own -o a.o and gets no private output in its place.
    K Kind;
    Args Given, Expected;
  } Cases[] = {
      {K::Gcc,
       {"-c", "a.c", "-o", "a.o"},
       {"-c", "a.c", "-o", "/t/talvo.tmp"}},
      {K::Gcc, {"-c", "a.c", "-o"}, {"-c", "a.c", "-o", "/t/talvo.tmp"}},
      {K::Gcc,
       {"-oa.o", "--output", "b.o", "--output=c.o", "a.c"},
       {"-oa.o", "a.c", "-o", "/t/talvo.tmp"}},
      {K::Gcc,
       {"-MD", "-MF", "a.d", "-MT", "a.o", "-MQ", "q", "-MMD", "-MP", "-MFx.d",
        "-Wp,-MD,k.d", "-save-temps", "-save-temps=obj", "--coverage",
        "-ftest-coverage", "-gsplit-dwarf", "-ftime-trace", "-O2", "a.c"},
       {"-O2", "a.c", "-o", "/t/talvo.tmp"}},
      {K::Clang,
       {"-MJ", "cdb.json", "-ftime-trace=t.json", "a.c"},
       {"a.c", "-o", "/t/talvo.tmp"}},
      {K::Gfortran,
       {"-Jmods", "-c", "m.f90"},
       {"-Imods", "-c", "m.f90", "-J", "/t", "-o", "/t/talvo.tmp"}},
      {K::Gfortran,
       {"-J", "mods", "-c", "m.f90"},
       {"-Imods", "-c", "m.f90", "-J", "/t", "-o", "/t/talvo.tmp"}},
      {K::Ifx,
       {"-module", "mods", "m.f90"},
       {"-Imods", "m.f90", "-module", "/t", "-o", "/t/talvo.tmp"}},
      {K::Cl,
       {"/MD", "/MTd", "/Foa.obj", "/Fdx.pdb", "/c", "a.cpp"},
       {"/MD", "/MTd", "/c", "a.cpp", "/Fo/t/talvo.tmp"}},
      {K::ClangCl, {"-MT", "a.c"}, {"-MT", "a.c", "/Fo/t/talvo.tmp"}},
      {K::Nvfortran, {"-o", "a.o", "a.f90"}, {"a.f90"}},
  };
  // The failure text uses Given.front(), so a case needs at least one argument.
  for (const Case &C : Cases)
    EXPECT_EQ(makeReportCompileArgs(C.Kind, C.Given, "/t", "/t/talvo.tmp"),
              C.Expected)
        << static_cast<int>(C.Kind) << " " << C.Given.front();
  // Without a private directory the object goes to /dev/null and no module
  // directory is added.
  EXPECT_EQ(makeReportCompileArgs(K::Gfortran, {"a.f90"}, "", "/dev/null"),
            (Args{"a.f90", "-o", "/dev/null"}));
}

/// A scratch directory with copies of the fixtures, used as the system's
/// temporary directory too, so that leftovers are visible.
class ReportCompileRun : public ::testing::Test {
protected:
  // The order matters: the scratch directory is created while TMPDIR still has its old value, and
  // TMPDIR is pointed at the subdirectory only once that exists. ASSERT ends SetUp at the first
  // failure, and gtest then skips the test body.
  void SetUp() override {
    ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("talvo-rc", Dir));
    Tmp = Dir;
    llvm::sys::path::append(Tmp, "tmp");
    ASSERT_FALSE(llvm::sys::fs::create_directory(Tmp));
    // The pointer from getenv may become invalid at the next setenv, so the value is copied into a
    // string before TMPDIR changes.
    const char *Old = std::getenv("TMPDIR");
    SavedTmp = Old ? std::optional<std::string>(Old) : std::nullopt;
    ::setenv("TMPDIR", Tmp.c_str(), 1);
    // Tests overwrite and compile these copies, so the fixtures in the source tree stay as they
    // are.
    for (const char *Name : {"loops.c", "loops.f90"}) {
      SmallString<256> From(TALVO_TEST_SOURCE_DIR "/compilers/fixtures"), To(Dir);
      llvm::sys::path::append(From, Name);
      llvm::sys::path::append(To, Name);
      ASSERT_FALSE(llvm::sys::fs::copy_file(From, To));
    }
    // A known text under the name that a test passes to -MF; if a compile wrote dependencies
    // there, the text would change.
    write("deps.d", "user dependency file\n");
  }

  // An unset TMPDIR and an empty one are different states, so a variable that was unset before is
  // removed again, not set to an empty string.
  void TearDown() override {
    if (SavedTmp)
      ::setenv("TMPDIR", SavedTmp->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    llvm::sys::fs::remove_directories(Dir);
  }

  // Creates the file in Dir or replaces its content. The stream is flushed and closed when it goes
  // out of scope, so a compiler started after the call sees the whole text.
  void write(StringRef Name, StringRef Text) {
    SmallString<256> Path(Dir);
    llvm::sys::path::append(Path, Name);
    std::error_code EC;
    llvm::raw_fd_ostream OS(Path, EC);
    OS << Text;
  }

  // Gives the bare names of the direct entries, without descending into subdirectories. Directory
  // order is unspecified, so the names are sorted to compare equal to a literal list.
  std::vector<std::string> list(StringRef Where) {
    std::vector<std::string> Names;
    std::error_code EC;
    for (llvm::sys::fs::directory_iterator I(Where, EC), E; I != E && !EC;
         I.increment(EC))
      Names.push_back(llvm::sys::path::filename(I->path()).str());
    llvm::sort(Names);
    return Names;
  }

  // Gives the absolute path of a file in Dir, the form in which report positions are looked up
  // after a compile there.
  std::string file(StringRef Name) {
    SmallString<256> Path(Dir);
    llvm::sys::path::append(Path, Name);
    return std::string(Path);
  }

  // Null unless the compiler was identified, so callers assert on it before dereferencing. The
  // lookup itself ends here and just the pointer goes on, which is why the store is a member that
  // lives as long as the test.
  const TargetCompilerInfo *compiler(StringRef Name, SourceLanguage Language) {
    TargetCompilerLookup Lookup = lookUpInstalled(Store, Name, Language);
    return Lookup.info;
  }

  /// Compiles with the compiler's report flags after Given, in Dir.
  bool reportCompile(const TargetCompilerInfo &Info, Args Given,
                     VectorizationReportMaps &Maps, std::string &Failure) {
    // The flags depend on the compiler, so they come from its info. Given is taken by value, and
    // the caller's list does not grow.
    for (const char *Flag : getVectorizationReportFlags(Info).flags)
      Given.push_back(Flag);
    llvm::raw_string_ostream FailureStream(Failure);
    return compileWithVectorizationReport(Info, Given, Dir, Maps,
                                          FailureStream);
  }

  TargetCompilerCache Store;
  SmallString<256> Dir, Tmp;
  // Holds no value when TMPDIR was unset before the test.
  std::optional<std::string> SavedTmp;
};

// Copies the statuses at a position; a position that is not in the map gives an empty list. The
// map's find accepts another column when the line has just one, so a match does not prove the
// column.
std::vector<S> statusesAt(const VectorizationReportMaps &Maps,
                          StringRef Path, uint32_t Line, uint32_t Column) {
  const std::vector<S> *Found =
      Maps.statuses.find(FilePosition(Path, "", Line, Column));
  return Found ? *Found : std::vector<S>{};
}

// The command line asks for an object file and a dependency file, as a real build would. The
// report must still be read, while neither file is written.
TEST_F(ReportCompileRun, GccLeavesTheBuildUntouched) {
  const TargetCompilerInfo *Gcc = compiler("gcc", SourceLanguage::C);
  ASSERT_NE(Gcc, nullptr);
  VectorizationReportMaps Maps;
  std::string Failure;
  EXPECT_TRUE(reportCompile(*Gcc,
                            {"-O3", "-MD", "-MF", "deps.d", "-c", "loops.c",
                             "-o", "loops.o"},
                            Maps, Failure));
  EXPECT_EQ(Failure, "");
  std::string Source = file("loops.c");
  // Statuses are appended for each classified message and not made unique, so a loop reported
  // twice has Auto twice.
  EXPECT_EQ(statusesAt(Maps, Source, 2, 21), (std::vector<S>{S::Auto, S::Auto}));
  EXPECT_EQ(formatVectorizationStatus(
                combineVectorizationStatuses(statusesAt(Maps, Source, 8, 21))),
            "auto*");
  // No loops.o appears, although the arguments name it as the output.
  EXPECT_EQ(list(Dir),
            (std::vector<std::string>{"deps.d", "loops.c", "loops.f90", "tmp"}));
  EXPECT_TRUE(list(Tmp).empty());
  // The listing cannot show a rewritten deps.d, so its content is compared as well.
  auto Deps = llvm::MemoryBuffer::getFile(file("deps.d"));
  ASSERT_TRUE(Deps);
  EXPECT_EQ((*Deps)->getBuffer(), "user dependency file\n");
}

// Covers a compiler that gives reasons for loops it leaves scalar, and a position with two
// different reasons, whose order is kept.
TEST_F(ReportCompileRun, ClangReportsWhyALoopStaysScalar) {
  const TargetCompilerInfo *Clang = compiler("clang-19", SourceLanguage::C);
  ASSERT_NE(Clang, nullptr);
  VectorizationReportMaps Maps;
  std::string Failure;
  // Without an -o, clang -c would put loops.o in the working directory; the listing below shows
  // that the compile does not fall back to that.
  EXPECT_TRUE(reportCompile(*Clang, {"-O2", "-c", "loops.c"}, Maps, Failure));
  std::string Source = file("loops.c");
  EXPECT_EQ(statusesAt(Maps, Source, 2, 3), std::vector<S>{S::Auto});
  EXPECT_EQ(statusesAt(Maps, Source, 9, 7), std::vector<S>{S::NoPrec});
  EXPECT_EQ(statusesAt(Maps, Source, 8, 3),
            (std::vector<S>{S::NoOthr, S::NoUnrl}));
  EXPECT_EQ(list(Dir),
            (std::vector<std::string>{"deps.d", "loops.c", "loops.f90", "tmp"}));
  EXPECT_TRUE(list(Tmp).empty());
}

// A Fortran compile also writes a .mod file for each module in the source, by default into the
// working directory. The source here defines module m, so an m.mod in the listing would mean that
// the module directory was not redirected.
TEST_F(ReportCompileRun, GfortranWritesNoModuleOrObjectBesideTheSources) {
  write("m.f90", "module m\ncontains\nsubroutine s(a, n)\ninteger :: n\n"
                 "real :: a(n)\na = 1.0\nend subroutine\nend module\n");
  const TargetCompilerInfo *Fortran =
      compiler("gfortran", SourceLanguage::Fortran);
  ASSERT_NE(Fortran, nullptr);
  VectorizationReportMaps Maps;
  std::string Failure;
  EXPECT_TRUE(reportCompile(*Fortran, {"-O3", "-c", "m.f90"}, Maps, Failure))
      << Failure;
  EXPECT_EQ(list(Dir), (std::vector<std::string>{"deps.d", "loops.c",
                                                 "loops.f90", "m.f90", "tmp"}));
  EXPECT_TRUE(list(Tmp).empty());

  // Compiles a second source into the same maps. The statuses are combined first because just the
  // overall result matters here, not how many messages gcc printed.
  EXPECT_TRUE(reportCompile(*Fortran, {"-O3", "-c", "loops.f90"}, Maps, Failure))
      << Failure;
  EXPECT_EQ(combineVectorizationStatuses(
                statusesAt(Maps, file("loops.f90"), 6, 8))
                .status,
            S::Auto);
}

// The maps hold an entry before the compile, which shows that a failure neither clears nor
// replaces earlier results. The private files must be gone on this path too.
TEST_F(ReportCompileRun, FailedCompileKeepsTheMapsAndReportsItsOutput) {
  write("bad.c", "int f( {\n");
  const TargetCompilerInfo *Gcc = compiler("gcc", SourceLanguage::C);
  ASSERT_NE(Gcc, nullptr);
  VectorizationReportMaps Maps;
  Maps.statuses[FilePosition("/x.c", "", 1, 1)] = {S::NoDep};
  std::string Failure;
  llvm::raw_string_ostream FailureStream(Failure);
  // Calls the function directly with a hand-written report flag, so the test does not depend on
  // the flags chosen for gcc.
  EXPECT_FALSE(compileWithVectorizationReport(
      *Gcc, Args{"-c", "bad.c", "-fopt-info"}, Dir, Maps, FailureStream));
  // The compiler's own error text reaches the stream, with the file and line of the broken
  // declaration.
  EXPECT_NE(Failure.find("bad.c:1"), std::string::npos) << Failure;
  EXPECT_EQ(statusesAt(Maps, "/x.c", 1, 1), std::vector<S>{S::NoDep});
  EXPECT_TRUE(list(Tmp).empty());
}

// Uses fake compilers to cover families that need not be installed. A run counts as successful
// when the statuses arrive and nothing is written to the failure text.
TEST_F(ReportCompileRun, FakeFamiliesReportOnTheirOwnStream) {
  struct Case {
    const char *Scenario, *Name;
    SourceLanguage Language;
    const char *Source;
    // Pairs of a line number and the statuses expected on it, in report order.
    std::vector<std::pair<uint32_t, std::vector<S>>> Lines;
  } Cases[] = {
      {"msvc", "cl", SourceLanguage::Cxx, "loops.cpp",
       {{2, {S::Auto}}, {8, {S::NoOthr}}}},
      {"intel", "icc", SourceLanguage::C, "loops.c",
       {{2, {S::Auto}}, {8, {S::NoDep}}}},
  };
  for (const Case &C : Cases) {
    SmallString<256> Path(TALVO_TEST_SOURCE_DIR "/compilers/fakes");
    llvm::sys::path::append(Path, C.Scenario, C.Name);
    const TargetCompilerInfo *Info = compiler(Path, C.Language);
    ASSERT_NE(Info, nullptr) << Path.str().str();
    VectorizationReportMaps Maps;
    std::string Failure;
    EXPECT_TRUE(reportCompile(*Info, {"-c", C.Source}, Maps, Failure));
    EXPECT_EQ(Failure, "") << C.Name;
    // Column 0 is the key for messages without a column, as cl prints them; for a message with a
    // column, find falls back to the only one on the line.
    for (const auto &[Line, Statuses] : C.Lines)
      EXPECT_EQ(statusesAt(Maps, file(C.Source), Line, 0), Statuses)
          << C.Name << " line " << Line;
    EXPECT_TRUE(list(Tmp).empty()) << C.Name;
  }
}

// Owns a module configuration handle and disposes of it at the end of the scope. It must not be
// copied, as both copies would dispose of the same handle. The invocation taken from it is used
// while the object is alive.
struct ModuleConfig {
  ModuleConfig(std::vector<const char *> Words, const char *Directory)
      : Handle(libzq_ModuleConfig_create(Words.data(),
                                         static_cast<unsigned>(Words.size()),
                                         Directory, 0, nullptr)) {}
  ~ModuleConfig() { libzq_ModuleConfig_dispose(Handle); }
  ZQOpaqueModuleConfig *Handle;
};

// Runs one invocation three times into the same result: as given, at the highest level, and with a
// broken source. Each step checks what the earlier ones left, so their order matters.
TEST_F(ReportCompileRun, CompilerEfficiencyCompilesOfAnInvocation) {
  // The lookup goes through getInvocationCompiler and not through the helper, so the longer limit
  // is set here.
  Store.bannerTimeLimit = 60;
  ModuleConfig Config({"gcc", "-O1", "-c", "loops.c", "-o", "loops.o"},
                      Dir.c_str());
  ZQOpaqueInvocation *Invocation =
      libzq_ModuleConfig_getInvocation(Config.Handle);
  ASSERT_NE(Invocation, nullptr);
  TargetCompilerLookup Lookup = getInvocationCompiler(Store, Invocation);
  ASSERT_EQ(Lookup.status, TargetCompilerStatus::Identified);
  EXPECT_EQ(Lookup.language, SourceLanguage::C);

  CompilerRunResult Run(*Lookup.info);
  EXPECT_TRUE(runCompilerEfficiencyCompile(Invocation, false, Run));
  EXPECT_TRUE(Run.attempted);
  EXPECT_EQ(Run.failures, 0u);
  // The recorded command line keeps the user's -o loops.o and adds the report flags; it is not the
  // rewritten one that is run, as the missing loops.o below shows.
  EXPECT_EQ(Run.commandLine, "gcc -O1 -c loops.c -o loops.o "
                             "-fopt-info-vec-missed -fopt-info -c");
  // At -O1 gcc does not run its loop vectorizer, so nothing is recorded for this loop.
  EXPECT_EQ(statusesAt(Run.maps, file("loops.c"), 2, 21), std::vector<S>{});

  // At the highest level the loop is vectorized; the command line stays
  // the first one.
  EXPECT_TRUE(runCompilerEfficiencyCompile(Invocation, true, Run));
  EXPECT_EQ(combineVectorizationStatuses(
                statusesAt(Run.maps, file("loops.c"), 2, 21))
                .status,
            S::Auto);
  EXPECT_EQ(Run.commandLine, "gcc -O1 -c loops.c -o loops.o "
                             "-fopt-info-vec-missed -fopt-info -c");
  EXPECT_EQ(list(Dir),
            (std::vector<std::string>{"deps.d", "loops.c", "loops.f90", "tmp"}));

  // A failing compile counts and keeps its output.
  write("loops.c", "int f( {\n");
  // The compiler reads the source from disk at each run, so replacing loops.c is enough to make
  // the same invocation fail. The count goes from 0 to 1, as the two compiles before it succeeded.
  EXPECT_FALSE(runCompilerEfficiencyCompile(Invocation, false, Run));
  EXPECT_EQ(Run.failures, 1u);
  EXPECT_NE(Run.output.find("loops.c:1"), std::string::npos) << Run.output;
}

// With the compiler name alone there is nothing to compile. That is not a failure: the call
// returns false, but attempted stays false and the failure count stays 0.
TEST_F(ReportCompileRun, InvocationWithoutArgumentsIsNotCompiled) {
  Store.bannerTimeLimit = 60;
  ModuleConfig Config({"gcc"}, Dir.c_str());
  ZQOpaqueInvocation *Invocation =
      libzq_ModuleConfig_getInvocation(Config.Handle);
  ASSERT_NE(Invocation, nullptr);
  TargetCompilerLookup Lookup = getInvocationCompiler(Store, Invocation);
  ASSERT_EQ(Lookup.status, TargetCompilerStatus::Identified);
  CompilerRunResult Run(*Lookup.info);
  EXPECT_FALSE(runCompilerEfficiencyCompile(Invocation, true, Run));
  EXPECT_FALSE(Run.attempted);
  EXPECT_EQ(Run.failures, 0u);
  EXPECT_FALSE(buildVectorizationReportArgs(Invocation, *Lookup.info));
}

} // namespace

namespace {

// Values that do not give a positive number fall back to 600 seconds: 0, ten and the empty string
// act like an unset variable, while 30 is used as it is.
TEST(ReportCompile, TimeLimitSetting) {
  struct Case {
    const char *Value; // null: unset
    unsigned Expected;
  } Cases[] = {{nullptr, 600}, {"30", 30}, {"0", 600}, {"ten", 600}, {"", 600}};
  for (const Case &C : Cases) {
    if (C.Value)
      ::setenv("TALVO_REPORT_TIMEOUT", C.Value, 1);
    else
      ::unsetenv("TALVO_REPORT_TIMEOUT");
    EXPECT_EQ(getReportCompileTimeLimit(), C.Expected)
        << (C.Value ? C.Value : "(unset)");
  }
  ::unsetenv("TALVO_REPORT_TIMEOUT");
}

} // namespace

// Picks one line out of the compiler's output. The line with the error wins over the context
// before it and over a closing line such as "compilation terminated." Without an error line, the
// text "killed after 600 s" is taken with its blanks trimmed, and empty output gives an empty
// reason.
TEST(ReportCompile, FailureReasonIsTheErrorLine) {
  const struct {
    const char *output, *reason;
  } Cases[] = {
      {"u.f90:2:7:\n\n    2 |   use m\n      |       1\nFatal Error: Cannot "
       "open module file 'm.mod' for reading at (1): No such file or "
       "directory\ncompilation terminated.\n",
       "Fatal Error: Cannot open module file 'm.mod' for reading at (1): No "
       "such file or directory"},
      {"a.c: In function 'f':\na.c:2:3: error: expected ';' before '}'\n",
       "a.c:2:3: error: expected ';' before '}'"},
      {"\n  killed after 600 s\n", "killed after 600 s"},
      {"", ""},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(summarizeCompileFailure(C.output), C.reason) << C.output;
}
