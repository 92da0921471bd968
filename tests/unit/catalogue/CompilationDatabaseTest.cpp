// Reading and finding compile_commands.json through the analysis library.
#include "zq/CompilationDB.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

namespace {

// Gives each test a fresh directory under the system's temporary folder, so databases written by
// one test cannot be found by another. The static helpers copy the library's strings into
// std::string and release the library objects, which keeps the assertions free of ownership
// concerns.
class CompilationDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The call returns an error code that is true on failure, hence ASSERT_FALSE. A fatal failure
    // here keeps the test body from running with an unset Root.
    ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("talvo-compdb", Root));
  }
  void TearDown() override { llvm::sys::fs::remove_directories(Root); }

  std::string path(llvm::StringRef Relative) {
    llvm::SmallString<128> Path(Root);
    llvm::sys::path::append(Path, Relative);
    return std::string(Path);
  }

  // Writes Text under Root and returns the full path. Parent folders are created first, so names
  // such as "build/compile_commands.json" work. An existing file is replaced. The stream is closed
  // when the function returns, so the caller can read the file at once.
  std::string write(llvm::StringRef Relative, llvm::StringRef Text) {
    std::string Path = path(Relative);
    llvm::sys::fs::create_directories(llvm::sys::path::parent_path(Path));
    std::error_code EC;
    llvm::raw_fd_ostream OS(Path, EC);
    OS << Text;
    return Path;
  }

  // Takes ownership of S. The text is copied before the dispose call because the data belongs to
  // S, and S must not be used afterwards. A null S gives "<null>", so a missing message shows up
  // as a readable mismatch.
  static std::string take(ZQOpaqueString *S) {
    std::string Text = S ? libzq_String_getData(S) : "<null>";
    libzq_String_dispose(S);
    return Text;
  }

  static std::vector<std::string> command(ZQOpaqueCompilationDB *DB,
                                          unsigned I) {
    std::vector<std::string> Words;
    ZQOpaqueStringList *List =
        libzq_CompilationDBEntry_getCommand(libzq_CompilationDB_get(DB, I));
    for (unsigned W = 0; W < libzq_StringList_size(List); ++W)
      Words.push_back(libzq_StringList_get(List, W));
    libzq_StringList_dispose(List);
    return Words;
  }

  // Loads Text as a database, expects that to fail, and returns the message without its path. The
  // path lies in a directory that differs on each run, so it cannot be part of the expected text.
  // For "'/tmp/x/compile_commands.json': expected a list" the cut falls after the three characters
  // "': ", leaving "expected a list".
  std::string loadError(llvm::StringRef Text) {
    std::string Path = write("compile_commands.json", Text);
    ZQOpaqueString *Error = nullptr;
    ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(Path.c_str(), &Error);
    EXPECT_EQ(DB, nullptr);
    libzq_CompilationDB_dispose(DB);
    std::string Message = take(Error);
    // The path is named first; keep only what follows it.
    return Message.substr(Message.find("': ") + 3);
  }

  llvm::SmallString<128> Root;
};

TEST_F(CompilationDatabaseTest, ArgumentsAndShellSplitCommands) {
  // The raw string leaves the backslashes to the JSON reader, so the second entry is unescaped
  // twice. JSON turns \"q\\\"uote\" into "q\"uote", and the shell split then turns that into
  // q"uote. JSON also turns \t into a real tab, which separates words just as a space does.
  std::string Path = write("compile_commands.json", R"([
    {"directory": "/w", "file": "a.c", "arguments": ["gcc", "-c", "a b.c"]},
    {"directory": "/w", "file": "b.c",
     "command": "gcc -DX='1 2' -DY=\"q\\\"uote\" a\\ b.c \"\" -c\tb.c"},
    {"directory": "sub", "file": "c.cpp", "command": "g++ -c c.cpp",
     "output": "c.o"}
  ])");
  ZQOpaqueString *Error = nullptr;
  ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(Path.c_str(), &Error);
  // The message is taken only when the assertion fails, as the streamed part is not evaluated
  // otherwise.
  ASSERT_NE(DB, nullptr) << take(Error);
  ASSERT_EQ(libzq_CompilationDB_getNumEntries(DB), 3u);
  // An "arguments" list is used word for word, so "a b.c" stays one word despite its space.
  EXPECT_EQ(command(DB, 0), (std::vector<std::string>{"gcc", "-c", "a b.c"}));
  // Quotes and the escaped space join text into one word, and the empty quotes still yield an
  // empty word.
  EXPECT_EQ(command(DB, 1),
            (std::vector<std::string>{"gcc", "-DX=1 2", "-DY=q\"uote", "a b.c",
                                      "", "-c", "b.c"}));
  ZQOpaqueCompilationDBEntry *Third = libzq_CompilationDB_get(DB, 2);
  // A relative directory is resolved against the folder of the database, not the working directory
  // of the test. The file name is returned as written.
  EXPECT_EQ(take(libzq_CompilationDBEntry_getDirectory(Third)), path("sub"));
  EXPECT_EQ(take(libzq_CompilationDBEntry_getFile(Third)), "c.cpp");
  EXPECT_EQ(take(libzq_CompilationDB_getDBFilepath(DB)), Path);
  EXPECT_TRUE(libzq_CompilationDB_containsLanguage(DB, 0));
  EXPECT_TRUE(libzq_CompilationDB_containsLanguage(DB, 1));
  EXPECT_FALSE(libzq_CompilationDB_containsLanguage(DB, 2));
  // The valid indexes are 0 to 2, and the index one past them gives null.
  EXPECT_EQ(libzq_CompilationDB_get(DB, 3), nullptr);
  libzq_CompilationDB_dispose(DB);
}

// A list without entries loads successfully, unlike an empty file, which is refused as invalid
// JSON. The call also shows that the error argument may be null.
TEST_F(CompilationDatabaseTest, EmptyListIsADatabase) {
  std::string Path = write("compile_commands.json", " [ ] \n");
  ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(Path.c_str(), nullptr);
  ASSERT_NE(DB, nullptr);
  EXPECT_EQ(libzq_CompilationDB_getNumEntries(DB), 0u);
  libzq_CompilationDB_dispose(DB);
}

// Pins the exact wording and position of each refusal. Lines and columns count from 1, and input
// that stops early is reported one column past its last character: the four characters of ["ab
// give column 5. Entry numbers in messages count from 1 too, while libzq_CompilationDB_get counts
// from 0.
TEST_F(CompilationDatabaseTest, Refusals) {
  struct Case {
    const char *Text;
    const char *Error;
  };
  const Case Cases[] = {
      {"", "invalid JSON at line 1, column 1: unexpected character"},
      {"[\n {\"file\": 1}", "invalid JSON at line 2, column 13: expected ',' or ']'"},
      {"[1] x", "invalid JSON at line 1, column 5: unexpected text after the document"},
      {"[\"ab", "invalid JSON at line 1, column 5: unterminated string"},
      {"[\"a\\\"b", "invalid JSON at line 1, column 7: unterminated string"},
      {"[\"a\tb\"]", "invalid JSON at line 1, column 5: control character in string"},
      {"{}", "expected a list of compile commands"},
      {"[{\"directory\": \"/w\", \"file\": \"a.c\"}]",
       "entry 1: neither \"arguments\" nor \"command\" is given"},
      {"[{\"directory\": \"/w\", \"command\": \"cc a.c\"}]",
       "entry 1: \"file\" is missing or not a text"},
      {"[{\"directory\": \"/w\", \"file\": \"a.c\", \"arguments\": [1]}]",
       "entry 1: \"arguments\" is not a list of texts"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(loadError(C.Text), C.Error) << C.Text;

  std::string Missing = path("missing.json");
  ZQOpaqueString *Error = nullptr;
  EXPECT_EQ(libzq_CompilationDB_create(Missing.c_str(), &Error), nullptr);
  EXPECT_EQ(take(Error), "'" + Missing + "': no such file");
}

// The sources cover what the module scan has to tell apart: names in mixed case, an intrinsic
// module, a trailing comment, fixed form, and "module procedure", which does not define a module.
// Here mod_b needs mod_a, while use.f90 needs both and fixed.f needs mod_b.
TEST_F(CompilationDatabaseTest, FortranProvidersComeFirst) {
  write("use.f90", "program p\n  use, intrinsic :: iso_c_binding\n"
                   "  use   Mod_B ! needs b\n  use :: mod_a\nend program\n");
  write("b.f90", "module mod_b\n  use mod_a\nend module mod_b\n");
  write("a.F90", "MODULE Mod_A\ncontains\n  module procedure x\nEND MODULE\n");
  write("fixed.f", "      PROGRAM F\n      USE MOD_B\n      END\n");
  std::string Path = write("compile_commands.json", R"([
    {"directory": "DIR", "file": "use.f90", "arguments": ["gfortran", "use.f90"]},
    {"directory": "DIR", "file": "x.c", "arguments": ["gcc", "x.c"]},
    {"directory": "DIR", "file": "fixed.f", "arguments": ["gfortran", "fixed.f"]},
    {"directory": "DIR", "file": "b.f90", "arguments": ["gfortran", "b.f90"]},
    {"directory": "DIR", "file": "a.F90", "arguments": ["gfortran", "a.F90"]}
  ])");
  std::string Text;
  {
    // The text is copied out and the buffer released at the end of the block, before the same file
    // is written again.
    auto Buffer = llvm::MemoryBuffer::getFile(Path);
    Text = (*Buffer)->getBuffer().str();
  }
  // The raw string cannot contain the run's directory, so DIR stands in for it. The search
  // restarts from the beginning after each replacement, so it ends only because Root does not
  // itself contain DIR. The "directory" keys are lower case and are not touched.
  for (size_t At; (At = Text.find("DIR")) != std::string::npos;)
    Text.replace(At, 3, std::string(Root));
  write("compile_commands.json", Text);

  ZQOpaqueCompilationDB *DB = libzq_CompilationDB_create(Path.c_str(), nullptr);
  ASSERT_NE(DB, nullptr);
  std::vector<std::string> Files;
  // The Fortran entries fill slots 0, 2, 3 and 4 in the order a, b, use, fixed, while x.c stays in
  // slot 1. Both use.f90 and fixed.f are ready after b.f90 and keep their listed order.
  for (unsigned I = 0; I < libzq_CompilationDB_getNumEntries(DB); ++I)
    Files.push_back(take(
        libzq_CompilationDBEntry_getFile(libzq_CompilationDB_get(DB, I))));
  // The C entry keeps its place; the Fortran entries follow their modules.
  EXPECT_EQ(Files, (std::vector<std::string>{"a.F90", "x.c", "b.f90",
                                             "use.f90", "fixed.f"}));
  EXPECT_TRUE(libzq_CompilationDB_containsLanguage(DB, 2));
  libzq_CompilationDB_dispose(DB);
}

// The database lies in "build", beside "src" and not above the starting points, so the search must
// look into a build folder on its way up as well as into the parents themselves.
TEST_F(CompilationDatabaseTest, AutoDetectionWalksUp) {
  std::string Database = write("build/compile_commands.json",
                               "[{\"directory\": \"/w\", \"file\": \"a.c\", "
                               "\"arguments\": [\"cc\", \"a.c\"]}]");
  write("src/deep/a.c", "int x;\n");
  // The start may be a file, a folder or a path that does not exist. The last case still succeeds
  // through its parent folder.
  for (std::string From : {path("src/deep/a.c"), path("src/deep"), path("src/deep/missing.c")}) {
    ZQOpaqueString *Error = nullptr;
    ZQOpaqueCompilationDB *DB =
        libzq_CompilationDB_AutoDetectFromPath(From.c_str(), &Error);
    ASSERT_NE(DB, nullptr) << From << ": " << take(Error);
    EXPECT_EQ(take(libzq_CompilationDB_getDBFilepath(DB)), Database);
    libzq_CompilationDB_dispose(DB);
  }
}

TEST_F(CompilationDatabaseTest, AutoDetectionFailure) {
  // The root of the file system may hold a database of its own; search
  // from a place whose parents hold none only when that is so.
  std::string From = path("nothing/here");
  llvm::sys::fs::create_directories(From);
  ZQOpaqueString *Error = nullptr;
  ZQOpaqueCompilationDB *DB =
      libzq_CompilationDB_AutoDetectFromPath(From.c_str(), &Error);
  // A database found here comes from outside the test's own directory. It is released before the
  // skip, because GTEST_SKIP returns from the test.
  if (DB) {
    libzq_CompilationDB_dispose(DB);
    GTEST_SKIP() << "a compile_commands.json lies above the temporary folder";
  }
  EXPECT_EQ(take(Error), "could not find compile_commands.json from '" + From + "'");
  EXPECT_EQ(libzq_CompilationDB_AutoDetectFromPath(From.c_str(), nullptr), nullptr);
}

} // namespace
