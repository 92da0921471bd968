// The analysis library's answers about check identifiers and tags.
#include "zq/Checks.h"

#include "gtest/gtest.h"

#include <string>
#include <vector>

namespace {

// Copies the tags in list order and then releases the list, so List must not be used after the
// call. This allows a getter's result to be passed straight in.
std::vector<CheckTag> take(ZQOpaqueCheckTagList *List) {
  std::vector<CheckTag> Tags;
  for (unsigned I = 0; I < libzq_CheckTagList_size(List); ++I)
    Tags.push_back(libzq_CheckTagList_get(List, I));
  libzq_CheckTagList_dispose(List);
  return Tags;
}

// Numbers in the text do not equal the ids, because the text numbering has gaps: ZQR009 is 9,
// ZQR012 is 10, and ZQR010 names nothing. Letter case is ignored, but shortened text or a leading
// space gives 0.
TEST(EngineChecksTest, TextIdentifiers) {
  struct Case {
    const char *Text;
    ZQCheckID Id;
  };
  const Case Cases[] = {{"ZQR001", 1},  {"ZQR009", 9},  {"ZQR012", 10},
                        {"zqr050", 44}, {"Zqd002", 72}, {"RMK010", 82},
                        {"rmk016", 87}, {"ZQR010", 0},  {"ZQR01", 0},
                        {"", 0},        {" ZQR001", 0}, {"ZQD001", 0}};
  for (const Case &C : Cases)
    EXPECT_EQ(libzq_CheckID_fromStr(C.Text), C.Id) << C.Text;
  EXPECT_EQ(libzq_CheckID_fromStr(nullptr), 0u);
  EXPECT_STREQ(libzq_CheckID_getTextID(10), "ZQR012");
  EXPECT_STREQ(libzq_CheckID_getTextID(81), "ZQD011");
  // Ids run from 1 to 87, and the numbers just outside that range give null.
  EXPECT_EQ(libzq_CheckID_getTextID(0), nullptr);
  EXPECT_EQ(libzq_CheckID_getTextID(88), nullptr);
  // Round trip over each id. A missing text would also fail here, since a null text converts to 0
  // and the ids start at 1.
  for (ZQCheckID Id = 1; Id <= 87; ++Id)
    EXPECT_EQ(libzq_CheckID_fromStr(libzq_CheckID_getTextID(Id)), Id);
}

// Tests the borders between the classes: 71 is a recommendation, 72 and 81 are defects and 82 is a
// remark. Id 0 is no check, so it must not fall into a class.
TEST(EngineChecksTest, Classes) {
  EXPECT_TRUE(libzq_CheckID_isRecommendation(71));
  EXPECT_FALSE(libzq_CheckID_isDefect(71));
  EXPECT_TRUE(libzq_CheckID_isDefect(72));
  EXPECT_TRUE(libzq_CheckID_isDefect(81));
  EXPECT_TRUE(libzq_CheckID_isRemark(82));
  EXPECT_FALSE(libzq_CheckID_isRemark(0));
  EXPECT_FALSE(libzq_CheckID_isRecommendation(0));
}

TEST(EngineChecksTest, TagTree) {
  // The ancestor comes first and the possible descendant second. The relation includes equality
  // but is not symmetric: 1 covers 4, and 4 does not cover 1. Neighbouring numbers prove nothing,
  // as 5 covers 16 and not 17.
  EXPECT_TRUE(libzq_CheckTag_isTagAncestorOfOrEqual(1, 4));
  EXPECT_TRUE(libzq_CheckTag_isTagAncestorOfOrEqual(5, 16));
  EXPECT_TRUE(libzq_CheckTag_isTagAncestorOfOrEqual(3, 3));
  EXPECT_FALSE(libzq_CheckTag_isTagAncestorOfOrEqual(5, 17));
  EXPECT_FALSE(libzq_CheckTag_isTagAncestorOfOrEqual(4, 1));
  EXPECT_FALSE(libzq_CheckTag_isTagAncestorOfOrEqual(1, 5));
  EXPECT_TRUE(libzq_CheckTag_isTagAncestorOfOrEqual(80, 102));
  EXPECT_FALSE(libzq_CheckTag_isTagAncestorOfOrEqual(80, 103));
  EXPECT_TRUE(libzq_CheckTag_isTagAncestorOfOrEqual(103, 104));
}

TEST(EngineChecksTest, TaggedChecks) {
  // Hardware: gpu only, cpu only, cpu and gpu, and all three.
  EXPECT_TRUE(libzq_CheckID_isTaggedWith(9, 3));
  EXPECT_FALSE(libzq_CheckID_isTaggedWith(9, 2));
  EXPECT_TRUE(libzq_CheckID_isTaggedWith(44, 2));
  EXPECT_FALSE(libzq_CheckID_isTaggedWith(44, 4));
  EXPECT_TRUE(libzq_CheckID_isTaggedWith(1, 4));
  // A group answers yes when the check carries a member.
  EXPECT_TRUE(libzq_CheckID_isTaggedWith(12, 18));
  EXPECT_FALSE(libzq_CheckID_isTaggedWith(4, 18));
  EXPECT_TRUE(libzq_CheckID_isTaggedWith(4, 5));
  EXPECT_TRUE(libzq_CheckID_isTaggedWith(4, 1));
  // Only the four vectorization remarks are excluded by default.
  for (ZQCheckID Id = 1; Id <= 87; ++Id)
    EXPECT_EQ(libzq_CheckID_isTaggedWith(Id, 17) != 0, Id >= 82 && Id <= 85)
        << Id;
  // Id 0 carries no tags, so even a broad group answers no.
  EXPECT_FALSE(libzq_CheckID_isTaggedWith(0, 1));
}

TEST(EngineChecksTest, CweAndCategoryLists) {
  // The expected order is that of the library's list, not ascending tag numbers, so sorting the
  // result would break this comparison.
  EXPECT_EQ(take(libzq_CheckID_getCWEs(78)),
            (std::vector<CheckTag>{24, 35, 19, 34})); // CWE366, 820, 125, 787
  EXPECT_TRUE(take(libzq_CheckID_getCWEs(4)).empty());
  EXPECT_EQ(take(libzq_CheckID_getCategories(44)), (std::vector<CheckTag>{11}));
  EXPECT_EQ(take(libzq_CheckID_getCategories(7)), (std::vector<CheckTag>{6}));
  EXPECT_TRUE(take(libzq_CheckID_getCategories(0)).empty());
  // Each check belongs to exactly one category, while an invalid id such as 0 has none.
  for (ZQCheckID Id = 1; Id <= 87; ++Id)
    EXPECT_EQ(take(libzq_CheckID_getCategories(Id)).size(), 1u) << Id;
}

TEST(EngineChecksTest, CheckIdLists) {
  const ZQCheckID Ids[] = {4, 44};
  ZQOpaqueCheckIDList *List = libzq_CheckIDList_create(Ids, 2);
  ASSERT_EQ(libzq_CheckIDList_size(List), 2u);
  EXPECT_EQ(libzq_CheckIDList_get(List, 1), 44u);
  // Index 2 is one past the end and gives 0, which is not a valid check id and so cannot be
  // mistaken for an entry.
  EXPECT_EQ(libzq_CheckIDList_get(List, 2), 0u);
  libzq_CheckIDList_dispose(List);
  // A null array is accepted together with a count of 0, and the resulting empty list still has to
  // be released.
  ZQOpaqueCheckIDList *Empty = libzq_CheckIDList_create(nullptr, 0);
  EXPECT_EQ(libzq_CheckIDList_size(Empty), 0u);
  libzq_CheckIDList_dispose(Empty);
}

} // namespace
