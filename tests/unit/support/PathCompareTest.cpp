/*
 * Checks path comparison, prefix tests and the making of absolute paths, mostly on texts that need
 * not exist on disk. Most tests run a table of cases through one function. Where the result
 * depends on the working directory, a guard changes it for the whole process and puts it back at
 * the end of the test.
 */
#include "support/PathCompare.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

/// Runs the body with the working directory set to Dir, then restores it.
class WorkingDirectoryGuard {
public:
  explicit WorkingDirectoryGuard(llvm::StringRef Dir) {
    llvm::sys::fs::current_path(Saved);
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_FALSE(llvm::sys::fs::set_current_path(Dir));
  }
  ~WorkingDirectoryGuard() { llvm::sys::fs::set_current_path(Saved); }

private:
  llvm::SmallString<256> Saved;
};

TEST(PathCompare, ComparePaths) {
  struct Case {
    const char *First, *Second;
    PathOrder Expected;
  } Cases[] = {
      {"a/./b", "a/b", PathOrder::Equal},
      {"a", "b", PathOrder::Less},
      {"b", "a", PathOrder::Greater},
      {"/p/q/../r", "/p/r", PathOrder::Equal},
      {"/p//q/", "/p/q", PathOrder::Equal},
      {"/p", "/p/q", PathOrder::Less},
      {"../x", "x", PathOrder::Less}, // two relative texts, no resolution
  };
  // The paths are cleaned of dots and doubled slashes first, so "/p/q/../r" equals "/p/r". A path
  // sorts before the paths below it.
  for (const Case &C : Cases)
    EXPECT_EQ(comparePaths(C.First, C.Second), C.Expected)
        << C.First << " vs " << C.Second;
}

TEST(PathCompare, LoneRelativePathUsesWorkingDirectory) {
  WorkingDirectoryGuard Guard("/tmp");
  llvm::SmallString<256> Cwd;
  // The directory is read back instead of assuming "/tmp", which may be a symbolic link to another
  // place.
  llvm::sys::fs::current_path(Cwd);
  std::string Inside = (Cwd + "/a").str();
  EXPECT_EQ(comparePaths(Inside, "a"), PathOrder::Equal);
  EXPECT_EQ(comparePaths("a", Inside), PathOrder::Equal);
  EXPECT_TRUE(isSamePath("./a/../a", Inside));
}

TEST(PathCompare, IsPathPrefix) {
  struct Case {
    const char *Prefix, *Path;
    bool Expected;
  } Cases[] = {
      {"/p", "/p", true},          {"/p/", "/p/q", true},
      {"/p/q", "/p", false},       {"/p/q", "/p/qr", false},
      {"/", "/any/where", true},   {"src/a", "src/a/b.c", true},
      {"src/a", "src/ab.c", false}, {"/p/./q/..", "/p/x", true},
  };
  // A prefix has to end at a whole component: "/p/q" does not contain "/p/qr". Both sides are
  // cleaned first, so "/p/./q/.." counts as "/p".
  for (const Case &C : Cases)
    EXPECT_EQ(isPathPrefix(C.Prefix, C.Path), C.Expected)
        << C.Prefix << " of " << C.Path;
}

TEST(PathCompare, MakeAbsolutePath) {
  EXPECT_EQ(makeAbsolutePath("../b", "/x/y"), "/x/b");
  EXPECT_EQ(makeAbsolutePath("/a/./b"), "/a/b");
  // A path that is already absolute ignores the base.
  EXPECT_EQ(makeAbsolutePath("/a/./b", "/ignored"), "/a/b");
  EXPECT_EQ(makeAbsolutePath("c//d/", "/x"), "/x/c/d");
  // Plain relative paths joined to a directory, as a normal one or through
  // the removal of dots when the base or the join is not normal.
  const struct {
    const char *Path, *Base, *Expected;
  } Joins[] = {
      {"k.c", "/x/y", "/x/y/k.c"},  {"k.c", "/", "/k.c"},
      {"a/k.c", "/x", "/x/a/k.c"},  {"k.c", "/x/y/", "/x/y/k.c"},
      {"k.c", "/x/./y", "/x/y/k.c"}, {"k.c", "/x/../y", "/y/k.c"},
      {"", "/x/y", "/x/y"},         {"a/..", "/x", "/x"},
      {"./k.c", "/x", "/x/k.c"},
  };
  // An empty path gives the base itself, and so does "a/..", whose parts cancel out.
  for (const auto &J : Joins)
    EXPECT_EQ(makeAbsolutePath(J.Path, J.Base), J.Expected)
        << J.Path << " in " << J.Base;
  // Without a base argument the working directory is used, so it is fixed here.
  WorkingDirectoryGuard Guard("/");
  EXPECT_EQ(makeAbsolutePath("usr/./lib"), "/usr/lib");
}

TEST(PathCompare, NormalAbsolutePath) {
  // Only whole components "." and ".." make a path not normal; names such as "..b" and ".c" are
  // ordinary.
  for (const char *Normal : {"/", "/a", "/a/b.c", "/a/..b/.c"}) {
    EXPECT_TRUE(isNormalAbsolutePath(Normal)) << Normal;
    // A normal path must come back unchanged, whatever the base.
    EXPECT_EQ(makeAbsolutePath(Normal, "/x"), Normal);
  }
  for (const char *Other : {"", "a", "/a/", "//a", "/a//b", "/./a", "/a/.", "/a/../b", "/.."})
    EXPECT_FALSE(isNormalAbsolutePath(Other)) << Other;
}

TEST(PathCompare, ResolveAgainstDirectory) {
  EXPECT_EQ(resolveAgainstDirectory("f.c", "/src", "/work"), "/src/f.c");
  // The name stays relative when its directory is the working directory, also if that is spelled
  // "/src/." as below. Otherwise the directory is put in front.
  EXPECT_EQ(resolveAgainstDirectory("f.c", "/src", "/src"), "f.c");
  EXPECT_EQ(resolveAgainstDirectory("f.c", "/src", "/src/."), "f.c");
  EXPECT_EQ(resolveAgainstDirectory("/abs/f.c", "/src", "/work"), "/abs/f.c");
}

} // namespace
