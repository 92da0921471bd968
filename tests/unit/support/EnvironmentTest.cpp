/*
 * Checks the lookup of environment variables and the conversion of paths to relative and absolute
 * form. The variables are set in the test process itself.
 */
#include "support/Environment.h"
#include "support/RelativePath.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"

#include "gtest/gtest.h"

#include <cstdlib>

using namespace talvo;

TEST(Environment, EmptyValueIsSetButNotNonEmpty) {
  ::setenv("TALVO_UNIT_A", "", 1);
  ::setenv("TALVO_UNIT_B", "fallback", 1);
  ::unsetenv("TALVO_UNIT_C");
  // The first name that is set wins, even with an empty value, so the fallback is used only for
  // the unset TALVO_UNIT_C.
  EXPECT_EQ(getEnv("TALVO_UNIT_A", "TALVO_UNIT_B"), std::string());
  EXPECT_EQ(getEnv("TALVO_UNIT_C", "TALVO_UNIT_B"), std::string("fallback"));
  EXPECT_EQ(getEnv("TALVO_UNIT_C"), std::nullopt);
  EXPECT_FALSE(isEnvVarSet("TALVO_UNIT_A"));
  EXPECT_TRUE(isEnvVarSet("TALVO_UNIT_B"));
  // False means success here, as with an error code.
  EXPECT_FALSE(setEnv("TALVO_UNIT_C", "v"));
  EXPECT_EQ(getEnv("TALVO_UNIT_C"), std::string("v"));
  EXPECT_TRUE(getUserName().has_value());
  EXPECT_TRUE(getHostName().has_value());
}

TEST(RelativePath, RelativeToBase) {
  struct Case {
    const char *Path, *Base, *Expected;
  } Cases[] = {{"/home/u/p/src/a.c", "/home/u/p", "src/a.c"},
               {"/home/u/p/src/a.c", "/home/u/p/build", "../src/a.c"},
               {"/home/u/p", "/home/u/p", "."},
               {"/a/./b/../c.c", "/x", "../a/c.c"}};
  // Dots are removed before the comparison: "/a/./b/../c.c" becomes "/a/c.c", which from "/x" is
  // "../a/c.c".
  for (const Case &C : Cases) {
    llvm::SmallString<64> Path(C.Path);
    EXPECT_FALSE(makeRelativePath(Path, C.Base));
    EXPECT_EQ(Path.str(), C.Expected) << C.Path << " against " << C.Base;
  }
}

TEST(RelativePath, AbsoluteAgainstRelativeBase) {
  llvm::SmallString<128> Cwd;
  ASSERT_FALSE(llvm::sys::fs::current_path(Cwd));
  llvm::SmallString<64> Path("a.c");
  EXPECT_FALSE(makeAbsoluteAgainst(Path, "build"));
  // A relative base is itself taken from the working directory.
  EXPECT_EQ(Path.str(), (Cwd + "/build/a.c").str());
  llvm::SmallString<64> Absolute("/abs/a.c");
  EXPECT_FALSE(makeAbsoluteAgainst(Absolute, "build"));
  EXPECT_EQ(Absolute.str(), "/abs/a.c");
}
