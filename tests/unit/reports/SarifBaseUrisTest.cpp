/*
 * Checks how a common base directory is derived from a list of paths, and how paths are then
 * written as URIs against it. collectSarifBaseUris yields the bases, and findSarifBase pairs a
 * path with its relative URI and the base it lies under, or yields nothing. Directories are
 * compared by whole components, not by text.
 */
#include "reports/SarifBaseUris.h"

#include "gtest/gtest.h"

using namespace talvo;

TEST(SarifBaseUris, DeepestCommonDirectoryIsTheBase) {
  struct Case {
    std::vector<std::string> Paths;
    std::string Base;
  } Cases[] = {
      {{"/p/src/a.c", "/p/src/sub/b.c"}, "/p/src"},
      {{"/p/a.c"}, "/p"},
      {{"/a.c"}, "/"},
      {{"/p/src/a.c", "/p/src/a.c"}, "/p/src"},
      {{"/p/src/a.c", "/p/src2/b.c"}, "/p"},
  };
  for (const Case &C : Cases) {
    SarifBaseList Bases = collectSarifBaseUris(C.Paths);
    // One base is expected per list, even when a path occurs twice; the assertion also guards the
    // indexing below.
    ASSERT_EQ(Bases.size(), 1u);
    EXPECT_EQ(Bases[0].directory, C.Base);
    EXPECT_EQ(Bases[0].name, "SRCROOT0");
  }
  EXPECT_TRUE(collectSarifBaseUris({}).empty());
}

TEST(SarifBaseUris, RelativeReferencesAreEncodedAndComponentWise) {
  SarifBaseList Bases = collectSarifBaseUris({"/p/src/a.c", "/p/src/sub/b.c"});
  struct Case {
    std::string Path;
    std::optional<std::string> Uri;
  } Cases[] = {
      {"/p/src/a.c", "a.c"},
      {"/p/src/sub/b.c", "sub/b.c"},
      {"/p/src/my file#1.f90", "my%20file%231.f90"},
      {"/p/src/x:y.c", "x%3Ay.c"},
      // A sibling directory sharing the base's text is not under it.
      {"/p/src2/x.c", std::nullopt},
      {"/q/a.c", std::nullopt},
  };
  for (const Case &C : Cases) {
    auto Found = findSarifBase(Bases, C.Path);
    ASSERT_EQ(Found.has_value(), C.Uri.has_value()) << C.Path;
    if (Found) {
      EXPECT_EQ(Found->first, *C.Uri);
      EXPECT_EQ(Found->second->name, "SRCROOT0");
    }
  }
  // The root directory already ends in a slash, so the relative part must still be "a.c" whole.
  SarifBaseList Root = collectSarifBaseUris({"/a.c"});
  EXPECT_EQ(findSarifBase(Root, "/a.c")->first, "a.c");
}

// The flag marks a directory, which gets a closing slash; the root is not given a second one.
TEST(SarifBaseUris, FileUris) {
  EXPECT_EQ(makeFileUri("/p/src", true), "file:///p/src/");
  EXPECT_EQ(makeFileUri("/", true), "file:///");
  EXPECT_EQ(makeFileUri("/p/my dir/a%.c", false), "file:///p/my%20dir/a%25.c");
}
