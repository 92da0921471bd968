// Path globs and the ignore file that keeps files away from the formatter.
#include "format/files/IgnoreFile.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

// Checks the glob matcher on bare strings first, then the ignore-file lookup on real files in a
// temporary directory. The fixture gives each test a fresh tree, and its write() both creates a
// file and returns the absolute path, so a test can create a file and ask about it in one
// expression.
struct GlobCase {
  const char *Pattern;
  const char *Path;
  bool Match;
};

TEST(IgnoreFile, MatchGlob) {
  const GlobCase Cases[] = {
      {"/p/build/**", "/p/build/x.f90", true},
      {"/p/build/**", "/p/build/a/b.f90", true},
      {"/p/build/**", "/p/src/build.f90", false},
      {"/p/*.f90", "/p/a.f90", true},
      {"/p/*.f90", "/p/sub/a.f90", false},
      {"/p/**/*.f90", "/p/a.f90", true},
      {"/p/**/*.f90", "/p/sub/deep/a.f90", true},
      {"/p/a?.f90", "/p/ab.f90", true},
      {"/p/a?c", "/p/a/c", false},
      {"/p/a[0-9].f90", "/p/a5.f90", true},
      {"/p/a[0-9].f90", "/p/ab.f90", false},
      {"/p/a[!0-9].f90", "/p/ab.f90", true},
      {"/p/a[].f90", "/p/a[].f90", true},
      {"/p/a[/].f90", "/p/a[/].f90", true},
      {"/p/a\\*.f90", "/p/a*.f90", true},
      {"/p/a\\*.f90", "/p/ab.f90", false},
      {"/p/*/x.f", "/p/d/x.f", true},
      {"/p/*/x.f", "/p/x.f", false},
      {"/p/x*", "/p/x", true},
  };
  for (const GlobCase &C : Cases)
    EXPECT_EQ(matchGlob(C.Pattern, C.Path), C.Match)
        << C.Pattern << " against " << C.Path;
}

class IgnoreFileTree : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(llvm::sys::fs::createUniqueDirectory("ignore", Root));
    // The temporary directory may be reached through a symbolic link; the resolved name serves
    // both the absolute pattern and the paths asked about.
    ASSERT_FALSE(llvm::sys::fs::real_path(Root, Root));
  }
  void TearDown() override { llvm::sys::fs::remove_directories(Root); }

  std::string write(llvm::StringRef Relative, llvm::StringRef Text = "") {
    llvm::SmallString<128> Path(Root);
    llvm::sys::path::append(Path, Relative);
    // Opening the stream does not create missing parent directories.
    llvm::sys::fs::create_directories(llvm::sys::path::parent_path(Path));
    std::error_code EC;
    llvm::raw_fd_ostream OS(Path, EC);
    OS << Text;
    // The stream's destructor flushes the text on return, before the caller uses the path.
    return Path.str().str();
  }

  llvm::SmallString<128> Root;
};

TEST_F(IgnoreFileTree, PatternsOfTheNearestIgnoreFile) {
  write(".talvo-format-ignore",
        "# comment\n\n   \n  build/**  \n*.f77\n" + Root.str().str() +
            "/abs.f90\n");
  EXPECT_TRUE(isPathIgnored(write("build/x.f90")));
  EXPECT_TRUE(isPathIgnored(write("build/a/b.f90")));
  EXPECT_FALSE(isPathIgnored(write("src/build.f90")));
  EXPECT_TRUE(isPathIgnored(write("old.f77")));
  // The pattern *.f77 is tied to the ignore file's own directory, and its star does not cross the
  // slash in sub/old.f77.
  EXPECT_FALSE(isPathIgnored(write("sub/old.f77")));
  EXPECT_TRUE(isPathIgnored(write("abs.f90")));
  EXPECT_FALSE(isPathIgnored(Root.str().str() + "/missing.f90"));

  // A nearer ignore file replaces the outer one; a negated pattern ignores
  // everything it does not match.
  write("keep/.talvo-format-ignore", "!keep.f90\n");
  EXPECT_FALSE(isPathIgnored(write("keep/keep.f90")));
  EXPECT_TRUE(isPathIgnored(write("keep/other.f90")));
  // "." and ".." in the file's path are resolved first.
  EXPECT_TRUE(isPathIgnored(Root.str().str() + "/keep/../build/./x.f90"));
}

TEST_F(IgnoreFileTree, NoIgnoreFileIgnoresNothing) {
  write("a/.talvo-format-ignore", "*.f90\n");
  EXPECT_TRUE(isPathIgnored(write("a/x.f90")));
  // The ignore file in a is not in a directory above b/x.f90, so its *.f90 has no effect here.
  EXPECT_FALSE(isPathIgnored(write("b/x.f90")));
}

} // namespace
} // namespace talvo::format
