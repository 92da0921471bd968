/*
 * Checks how a compiler name becomes an identified compiler: resolving the path, running the
 * program for its banner, reading kind and version from it, and storing the result. Fake compilers
 * give fixed banners and failures; a few tests use the compilers on the machine. Tests use a fresh
 * store for each case, except where the sharing of results is the point. Messages are compared as
 * whole texts, so a change in wording or padding shows up here.
 */
#include "RealCompilers.h"
#include "compilers/SupportedCompilers.h"
#include "compilers/TargetCompilerCache.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Program.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;
using llvm::SmallString;
using llvm::StringRef;

namespace {

using K = SupportedCompilerKind;
using L = SourceLanguage;
using S = TargetCompilerStatus;

// Builds a path in the directory of fake compilers. An empty name leaves a separator at the end,
// as in fakes/old/, which some cases below rely on.
std::string fake(StringRef Scenario, StringRef Name) {
  SmallString<256> Path(TALVO_TEST_SOURCE_DIR "/compilers/fakes");
  llvm::sys::path::append(Path, Scenario, Name);
  return std::string(Path);
}

// Returns just the printed text; the result of printProblem is dropped. Report asks for the check
// that the compiler can give a vectorization report, besides the check that it was identified.
std::string problemText(const TargetCompilerLookup &Lookup, bool Report) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  Lookup.printProblem(OS, Report);
  return Text;
}

// The tail shared by several expected messages. It is compared byte by byte, including the blanks
// that align the versions.
const char *const FamiliesWithContact =
    "Supported compiler families (tested versions in brackets):\n"
    "- GNU (gcc, g++, gfortran):        >= 6.2\n"
    "- LLVM (clang, clang++, clang-cl): >= 7.0.0\n"
    "- Intel Legacy (icc, icpc, ifort): >= 16.0.3\n"
    "- Intel OneAPI (icx, ifx):         >= 2022.2.0\n"
    "- Microsoft (cl.exe):              >= 19.14\n"
    "\nIf your compiler version is not in the list, please contact "
    "talvo-support@velmora.com. Your compiler might already be on the "
    "roadmap to be supported in an upcoming release.\n";

// This listing has the same families as the problem messages but its own heading, and it ends
// after the last family without the contact paragraph.
TEST(SupportedCompilers, OptimizingCompilersListing) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printOptimizingCompilers(OS);
  EXPECT_EQ(Text, "Supported optimizing compilers:\n"
                  "- GNU (gcc, g++, gfortran):        >= 6.2\n"
                  "- LLVM (clang, clang++, clang-cl): >= 7.0.0\n"
                  "- Intel Legacy (icc, icpc, ifort): >= 16.0.3\n"
                  "- Intel OneAPI (icx, ifx):         >= 2022.2.0\n"
                  "- Microsoft (cl.exe):              >= 19.14\n");
}

// Two of the fakes are both called cc and differ in what they print: one must become Apple clang
// and the other plain clang. So the banner, and not just the file name, decides the kind.
TEST(TargetCompiler, FakeFamilies) {
  struct Case {
    const char *Scenario, *Name;
    L Language;
    K Kind;
    const char *Version, *DisplayName;
  } Cases[] = {
      {"apple", "cc", L::C, K::AppleClang, "14.0.3", "appleclang-14.0.3"},
      {"llvm", "cc", L::C, K::Clang, "15.0.7", "clang-15.0.7"},
      {"intel", "icc", L::C, K::Icc, "2021.5.0", "icc-2021.5.0"},
      {"oneapi", "icx", L::C, K::Icx, "2023.0.0", "icx-2023.0.0"},
      {"oneapi", "ifx", L::Fortran, K::Ifx, "2023.0.0", "ifx-2023.0.0"},
      {"msvc", "cl", L::Cxx, K::Cl, "19.29.30133", "cl-19.29.30133"},
      {"nvidia", "nvfortran", L::Fortran, K::Nvfortran, "23.5.0",
       "nvfortran-23.5.0"},
      {"cray", "ftn", L::Fortran, K::CrayFtn, "15.0.0", "crayftn-15.0.0"},
  };
  // A store for each case keeps an earlier result from answering a later lookup.
  for (const Case &C : Cases) {
    TargetCompilerCache Store;
    Store.bannerTimeLimit = 60; // a busy machine may start shells slowly
    std::string Path = fake(C.Scenario, C.Name);
    TargetCompilerLookup Lookup = Store.getCompiler(Path, "", C.Language);
    ASSERT_EQ(Lookup.status, S::Identified) << Path << problemText(Lookup, 0);
    EXPECT_FALSE(Lookup.hasProblem);
    EXPECT_EQ(Lookup.info->kind, C.Kind) << Path;
    EXPECT_EQ(Lookup.info->version.getAsString(), C.Version) << Path;
    EXPECT_EQ(Lookup.info->displayName, C.DisplayName) << Path;
    // The name is already an absolute path, so resolving it changes nothing and name and path are
    // equal.
    EXPECT_EQ(Lookup.info->path, Path);
    EXPECT_EQ(Lookup.info->name, Path);
  }
}

// One case for each way a lookup can fail. Two successful steps can still end in a problem: an old
// gcc is identified but its version is not tested, and icx is identified but does not compile
// Fortran.
TEST(TargetCompiler, Problems) {
  struct Case {
    std::string Name;
    L Language;
    S Status;
    // The path the lookup reports for messages. The directory case shows that it is normalized:
    // fakes/apple//. is shown as fakes/apple, which the case builds by cutting the final
    // separator.
    std::string Shown;
  } Cases[] = {
      {"", L::C, S::NoCompiler, ""},
      {"/opt/x/gcc", L::C, S::DoesNotExist, "/opt/x/gcc"},
      {"talvo-no-such-gcc", L::C, S::NotFound, "talvo-no-such-gcc"},
      {fake("old", "gcc"), L::C, S::VersionNotTested, fake("old", "gcc")},
      {fake("flang", "flang"), L::Fortran, S::VersionNotTested,
       fake("flang", "flang")},
      {fake("silent", "gcc"), L::C, S::NotSupported, fake("silent", "gcc")},
      {fake("broken", "gcc"), L::C, S::CannotExecute, fake("broken", "gcc")},
      {fake("hang", "gcc"), L::C, S::CannotExecute, fake("hang", "gcc")},
      {fake("noexec", "gcc"), L::C, S::NotExecutable, fake("noexec", "gcc")},
      {fake("apple", "") + "/.", L::C, S::IsDirectory,
       fake("apple", "").substr(0, fake("apple", "").size() - 1)},
      {fake("oneapi", "icx"), L::Fortran, S::LanguageNotSupported,
       fake("oneapi", "icx")},
      {"/bin/sh", L::C, S::NotIdentified, "/bin/sh"},
  };
  for (const Case &C : Cases) {
    TargetCompilerCache Store;
    // Only the compiler that hangs meets the real 1-second limit.
    if (C.Name != fake("hang", "gcc"))
      Store.bannerTimeLimit = 60;
    TargetCompilerLookup Lookup = Store.getCompiler(C.Name, "", C.Language);
    EXPECT_EQ(Lookup.status, C.Status) << C.Name;
    EXPECT_EQ(Lookup.path, C.Shown) << C.Name;
    // A failed lookup gives no info, whatever the status, so callers must check before using the
    // pointer.
    EXPECT_EQ(Lookup.info, nullptr);
    EXPECT_TRUE(Lookup.hasProblem);
    // Failures are not stored.
    EXPECT_TRUE(Store.compilers.empty());
  }
}

// Covers three outcomes: a message with a path, a problem that prints nothing, and a compiler that
// is a problem just when a report is wanted.
TEST(TargetCompiler, ProblemMessages) {
  TargetCompilerCache Store;
  Store.bannerTimeLimit = 60;
  TargetCompilerLookup Old = Store.getCompiler(fake("old", "gcc"), "", L::C);
  EXPECT_EQ(problemText(Old, false),
            "[C] target compiler '" + fake("old", "gcc") +
                "' is supported, but its version is not tested by Talvo.\n"
                "Please, change the version of your compiler or set a "
                "different target compiler.\n\n" +
                FamiliesWithContact);

  // With no compiler named, printProblem returns true but writes nothing, so a caller cannot tell
  // from the text alone whether there was a problem.
  TargetCompilerLookup None = Store.getCompiler("", "", L::C);
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  EXPECT_TRUE(None.printProblem(OS, true));
  EXPECT_EQ(Text, "");

  // Nvfortran is identified and usable as a target, so the plain check prints nothing. Asking for
  // a report gives the message, with the display name instead of the path.
  TargetCompilerLookup Nv =
      Store.getCompiler(fake("nvidia", "nvfortran"), "", L::Fortran);
  ASSERT_EQ(Nv.status, S::Identified);
  EXPECT_EQ(problemText(Nv, false), "");
  EXPECT_EQ(problemText(Nv, true),
            std::string("[Fortran] target compiler 'nvfortran-23.5.0' "
                        "vectorization report is unavailable. Please specify "
                        "another target compiler.\n") +
                FamiliesWithContact);
}

// The script adds a line to a log at each start, so the length of the log counts how often the
// store ran a compiler.
TEST(TargetCompiler, StoreRunsEachCompilerOnceAndKeepsTheFirstName) {
  SmallString<256> Dir;
  ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("talvo-cc", Dir));
  SmallString<256> Log(Dir), Script(Dir);
  llvm::sys::path::append(Log, "runs");
  llvm::sys::path::append(Script, "gcc");
  {
    // The inner block closes the stream before the script is used. Until then the text may still
    // be in the buffer, and Linux refuses to execute a file that is open for writing.
    std::error_code EC;
    llvm::raw_fd_ostream OS(Script, EC);
    ASSERT_FALSE(EC);
    // The banner goes to stderr, as with the real gcc -v, so the lookup must read that stream too.
    OS << "#!/bin/sh\necho run >> '" << Log
       << "'\necho 'gcc version 11.2.0 (GCC)' >&2\n";
  }
  // A newly written file is not executable, and the lookup would reject it.
  llvm::sys::fs::setPermissions(Script, llvm::sys::fs::all_read |
                                            llvm::sys::fs::all_exe |
                                            llvm::sys::fs::owner_write);
  SmallString<256> Link(Dir);
  llvm::sys::path::append(Link, "cc");
  // The link's target is relative and is resolved from the link's own directory, not from the
  // working directory.
  ASSERT_FALSE(llvm::sys::fs::create_link("gcc", Link));

  TargetCompilerCache Store;
  Store.bannerTimeLimit = 60;
  TargetCompilerLookup First = Store.getCompiler("./gcc", Dir, L::C);
  ASSERT_EQ(First.status, S::Identified);
  EXPECT_EQ(First.info->version.getAsString(), "11.2.0");
  EXPECT_EQ(First.info->versionLine, "gcc version 11.2.0 (GCC)");
  EXPECT_EQ(First.info->classifyVersion(), CompilerVersionStatus::InRange);

  // The directory sub does not exist, so this path can be resolved only by folding sub/.. as text.
  // It then equals the stored path of the first lookup.
  SmallString<256> Other(Dir);
  llvm::sys::path::append(Other, "sub", "..", "gcc");
  TargetCompilerLookup Second = Store.getCompiler(Other, "", L::C);
  // The same pointer shows that the stored entry was reused, not an equal copy.
  EXPECT_EQ(Second.info, First.info);
  // The stored entry answers this lookup as well. The language is checked against it each time,
  // and the reported path is the name first used, ./gcc, not the one asked for now.
  TargetCompilerLookup Cxx = Store.getCompiler(Other, "", L::Cxx);
  EXPECT_EQ(Cxx.status, S::LanguageNotSupported);
  EXPECT_EQ(Cxx.path, "./gcc");

  // A link named cc is identified by its own name, run separately.
  TargetCompilerLookup ByLink = Store.getCompiler(Link, "", L::C);
  ASSERT_EQ(ByLink.status, S::Identified);
  EXPECT_EQ(ByLink.info->kind, K::Gcc);
  EXPECT_EQ(ByLink.info->path, std::string(Link));

  auto Runs = llvm::MemoryBuffer::getFile(Log);
  ASSERT_TRUE(Runs);
  // Four lookups gave two runs: one for ./gcc and one for the link. The second spelling and the
  // C++ lookup started nothing.
  EXPECT_EQ((*Runs)->getBuffer(), "run\nrun\n");
  llvm::sys::fs::remove_directories(Dir);
}

TEST(TargetCompiler, BareNamesAreLookedUpOnPathOnly) {
  // A "gcc" that lies in the base directory is not what the shell would run.
  std::string Dir = fake("old", "");
  // The fakes directory old does contain a gcc, so a lookup that tried the base directory for bare
  // names would return it.
  std::string Resolved = resolveCompilerPath("gcc", Dir);
  EXPECT_NE(Resolved, fake("old", "gcc"));
  EXPECT_EQ(resolveCompilerPath("", Dir), "");
  // A name with a separator does count from the base directory: ../old/./gcc from fakes/old/ folds
  // to fakes/old/gcc.
  EXPECT_EQ(resolveCompilerPath("../old/./gcc", Dir), fake("old", "gcc"));

  // A relative PATH entry counts from the working directory, not from the
  // compilation database's directory.
  llvm::SmallString<256> Saved;
  llvm::sys::fs::current_path(Saved);
  const char *OldPath = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer from getenv.
  std::string SavedPath = OldPath ? OldPath : "";
  // The working directory becomes the fakes directory, so the PATH entry old means fakes/old. The
  // base directory passed below is elsewhere, which tells the two apart. The ASSERT stands before
  // PATH is changed, so a failure here leaves PATH as it was.
  ASSERT_FALSE(llvm::sys::fs::set_current_path(fake("", "")));
  ::setenv("PATH", "old", 1);
  std::string Found = resolveCompilerPath("gcc", "/elsewhere");
  ::setenv("PATH", SavedPath.c_str(), 1);
  // PATH and the working directory belong to the process, so both are restored before the result
  // is checked.
  llvm::sys::fs::set_current_path(Saved);
  EXPECT_EQ(Found, fake("old", "gcc"));
}

TEST(TargetCompiler, RealCompilers) {
  struct Case {
    const char *Name;
    L Language;
    K Kind;
    // How the banner line must begin. The empty prefix for clang accepts anything, leaving the
    // check that the line contains the version.
    const char *LinePrefix;
  } Cases[] = {
      {"gcc", L::C, K::Gcc, "gcc version "},
      {"g++", L::Cxx, K::Gxx, "gcc version "},
      {"gfortran", L::Fortran, K::Gfortran, "gcc version "},
      {"clang-19", L::C, K::Clang, ""},
  };
  for (const Case &C : Cases) {
    // A missing compiler makes the test fail, but the loop goes on so that the others are still
    // checked.
    if (!llvm::sys::findProgramByName(C.Name)) {
      ADD_FAILURE() << C.Name << " is not installed";
      continue;
    }
    TargetCompilerCache Store;
    TargetCompilerLookup Lookup = lookUpInstalled(Store, C.Name, C.Language);
    ASSERT_EQ(Lookup.status, S::Identified) << C.Name;
    EXPECT_EQ(Lookup.info->kind, C.Kind) << C.Name;
    EXPECT_TRUE(StringRef(Lookup.info->versionLine).starts_with(C.LinePrefix))
        << Lookup.info->versionLine;
    EXPECT_NE(StringRef(Lookup.info->versionLine)
                  .find(Lookup.info->version.getAsString()),
              StringRef::npos);
    EXPECT_EQ(Lookup.info->name, C.Name);
  }

  TargetCompilerCache Store;
  // A real compiler that exists and is identified must still be refused for a language it is not
  // meant for.
  TargetCompilerLookup Fortran = lookUpInstalled(Store, "gfortran", L::C);
  EXPECT_EQ(Fortran.status, S::LanguageNotSupported);
  EXPECT_EQ(problemText(Fortran, false),
            std::string("[C] target compiler 'gfortran' does not support the "
                        "target language. Please choose a different target "
                        "compiler.\n\n") +
                FamiliesWithContact);
}

} // namespace
