/*
 * Checks which check ids a selection lets through, both as a list of ids and as a yes or no for
 * one id. A null selection stands for the defaults, and an absent level means no level limit. Ids
 * run from 1 to 87, so the expected counts are tied to the whole catalogue and change when a check
 * is added, retagged or given another level.
 */
#include "cli/CheckSelection.h"

#include "checks/CheckTags.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

size_t countSelected(const CheckSelection *S, std::optional<int32_t> Level = {}) {
  return collectSelectedCheckIds(S, Level).size();
}

TEST(CheckSelectionTest, Defaults) {
  // Every check but the four remarks excluded by default, at every level.
  std::vector<ZQCheckID> Ids = collectSelectedCheckIds(nullptr, std::nullopt);
  // 87 ids minus the four remarks 82 to 85 leaves 83.
  EXPECT_EQ(Ids.size(), 83u);
  EXPECT_FALSE(isCheckSelected(nullptr, std::nullopt, 82));
  EXPECT_TRUE(isCheckSelected(nullptr, std::nullopt, 86));
  EXPECT_EQ(countSelected(nullptr, 1), 42u);
  EXPECT_EQ(countSelected(nullptr, 4), 83u);
}

TEST(CheckSelectionTest, Filters) {
  CheckSelection OnlyOne;
  OnlyOne.checkIds = {82};
  OnlyOne.keepDefaultChecks = false;
  EXPECT_EQ(collectSelectedCheckIds(&OnlyOne, std::nullopt),
            std::vector<ZQCheckID>{82});

  CheckSelection IncludeVector; // keeps the defaults, adds excluded ones
  IncludeVector.categoryTags = {tags::Vector};
  // The category adds back the four remarks: 83 + 4 = 87.
  EXPECT_EQ(countSelected(&IncludeVector), 87u);

  CheckSelection OnlyOptim;
  OnlyOptim.categoryTags = {tags::Scalar, tags::Control, tags::Memory,
                            tags::Vector, tags::Multi,   tags::Offload,
                            tags::Other};
  OnlyOptim.keepDefaultChecks = false;
  EXPECT_TRUE(isCheckSelected(&OnlyOptim, std::nullopt, 82));
  EXPECT_FALSE(isCheckSelected(&OnlyOptim, std::nullopt, 7));

  CheckSelection Excluded;
  Excluded.checkIds = {44};
  Excluded.excludedIds = {44};
  Excluded.keepDefaultChecks = false;
  // An id that is both requested and excluded stays out, so exclusion wins.
  EXPECT_EQ(countSelected(&Excluded), 0u);

  CheckSelection Gpu;
  Gpu.architectureTags = {tags::GPU};
  // The architecture tag brings in 82 although the defaults leave it out, and it also removes
  // default checks such as 44.
  EXPECT_TRUE(isCheckSelected(&Gpu, std::nullopt, 82));
  EXPECT_TRUE(isCheckSelected(&Gpu, std::nullopt, 9));
  EXPECT_FALSE(isCheckSelected(&Gpu, std::nullopt, 44)); // cpu only

  CheckSelection Sast;
  Sast.securityTags = {tags::CWE};
  Sast.keepDefaultChecks = false;
  EXPECT_TRUE(isCheckSelected(&Sast, std::nullopt, 12));
  EXPECT_FALSE(isCheckSelected(&Sast, std::nullopt, 4));
  // The level narrows the tag match: 12 passes without a level and fails at level 1.
  EXPECT_TRUE(isCheckSelected(&Sast, 1, 87));
  EXPECT_FALSE(isCheckSelected(&Sast, 1, 12)); // L2
}

} // namespace
