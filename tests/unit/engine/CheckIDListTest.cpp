// Check identifier lists: the identifiers in their order, and membership,
// which a visit asks for every check it finds.
#include "api/Checks.h"
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a list from an unsorted array, checks that size and get return it in the given order,
// then checks membership on the list, on a copy and on an empty list.
TEST(CheckIDList, KeepsTheOrderAndKnowsItsMembers) {
  const ZQCheckID Ids[] = {40, 3, 300, 87, 255, 256};
  std::unique_ptr<ZQOpaqueCheckIDList, void (*)(ZQOpaqueCheckIDList *)> List(
      libzq_CheckIDList_create(Ids, 6), libzq_CheckIDList_dispose);
  ASSERT_EQ(libzq_CheckIDList_size(List.get()), 6u);
  for (unsigned I = 0; I < 6; ++I)
    EXPECT_EQ(libzq_CheckIDList_get(List.get(), I), Ids[I]);
  // The copy must answer contains() just as the original does, so both go through the same checks.
  ZQOpaqueCheckIDList Copy = *List;
  const ZQOpaqueCheckIDList *Lists[] = {List.get(), &Copy};
  for (const ZQOpaqueCheckIDList *L : Lists) {
    for (ZQCheckID Id : Ids)
      EXPECT_TRUE(L->contains(Id)) << Id;
    // Mostly neighbours of members; 0 would also match if 256 were cut to eight bits.
    for (ZQCheckID Id : {0u, 1u, 4u, 254u, 257u, 299u, 301u})
      EXPECT_FALSE(L->contains(Id)) << Id;
  }
  // A null array is passed with count 0.
  std::unique_ptr<ZQOpaqueCheckIDList, void (*)(ZQOpaqueCheckIDList *)> Empty(
      libzq_CheckIDList_create(nullptr, 0), libzq_CheckIDList_dispose);
  EXPECT_EQ(libzq_CheckIDList_size(Empty.get()), 0u);
  EXPECT_FALSE(Empty->contains(40));
}

} // namespace
