// Paths of the model: normal ones are taken as they are, others are made
// absolute and lose their "." and ".." components.
#include "model/Invocation.h"

#include <gtest/gtest.h>

namespace {

TEST(NormalPath, NormalAbsolutePathsStayAsTheyAre) {
  for (const char *Normal : {"/", "/a", "/a/b.c", "/a/..b/.c/d..", "/a b/c"}) {
    EXPECT_TRUE(zq::isNormalAbsolutePath(Normal)) << Normal;
    EXPECT_EQ(zq::normalizePath(Normal, "/base"), Normal);
  }
}

TEST(NormalPath, OtherPathsAreNormalized) {
  struct Case {
    const char *Path, *Normal;
  } Cases[] = {{"a", "/base/a"},     {"/a/", "/a"},       {"/a//b", "/a/b"},
               {"/./a", "/a"},       {"/a/.", "/a"},      {"./a/./b", "/base/a/b"},
               {"/x/../y", "/y"},    {"../c", "/c"}};
  for (const Case &C : Cases) {
    EXPECT_FALSE(zq::isNormalAbsolutePath(C.Path)) << C.Path;
    EXPECT_EQ(zq::normalizePath(C.Path, "/base"), C.Normal) << C.Path;
  }
  EXPECT_FALSE(zq::isNormalAbsolutePath(""));
  // Relative paths against bases normal or not, and the root.
  struct Join {
    const char *Path, *Base, *Normal;
  } Joins[] = {{"a/b.c", "/x", "/x/a/b.c"}, {"b.c", "/", "/b.c"},
               {"b.c", "/x/", "/x/b.c"},    {"b.c", "/x/./y", "/x/y/b.c"},
               {"", "/x", "/x"},            {"a/../b.c", "/x", "/x/b.c"}};
  for (const Join &J : Joins)
    EXPECT_EQ(zq::normalizePath(J.Path, J.Base), J.Normal)
        << J.Path << " in " << J.Base;
}

} // namespace
