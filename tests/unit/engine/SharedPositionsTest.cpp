// A check's positions are shared with the lists handed to the tool: a change
// made afterwards, or through a copy of the check, reaches no other holder.
#include "model/Check.h"
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

ZQOpaquePosition at(unsigned Line) { return zq::makePosition("/w/a.c", Line, 1, Line); }

unsigned lineAt(ZQOpaquePositionList *List, unsigned I) {
  return libzq_Position_getLine(libzq_PositionList_at(List, I));
}

TEST(SharedPositions, HandedOutListsKeepThePositionsOfTheirRequest) {
  ZQOpaqueCheck Check;
  Check.Positions.push_back(at(1));
  std::unique_ptr<ZQOpaquePositionList, void (*)(ZQOpaquePositionList *)> First(
      libzq_Check_getPositions(&Check), libzq_PositionList_dispose);
  std::unique_ptr<ZQOpaquePositionList, void (*)(ZQOpaquePositionList *)> Second(
      libzq_Check_getPositions(&Check), libzq_PositionList_dispose);
  // Both requests read the check's own positions, without a copy.
  EXPECT_EQ(libzq_PositionList_at(First.get(), 0), libzq_PositionList_at(Second.get(), 0));

  Check.Positions.push_back(at(2));
  ASSERT_EQ(libzq_PositionList_size(First.get()), 1u);
  EXPECT_EQ(lineAt(First.get(), 0), 1u);
  ASSERT_EQ(Check.Positions.size(), 2u);
  EXPECT_EQ(Check.Positions[1].Line, 2u);
}

TEST(SharedPositions, CopiesOfACheckChangeApart) {
  ZQOpaqueCheck Original;
  Original.Positions = {at(1), at(2)};
  ZQOpaqueCheck Copy = Original;
  Copy.Positions.push_back(at(3));
  EXPECT_EQ(Original.Positions.size(), 2u);
  EXPECT_EQ(Copy.Positions.size(), 3u);
  EXPECT_EQ(Copy.Positions.front().Line, 1u);
}

TEST(SharedPositions, ACheckWithoutPositionsHandsOutAnEmptyList) {
  ZQOpaqueCheck Check;
  EXPECT_TRUE(Check.Positions.empty());
  ZQOpaquePositionList *List = libzq_Check_getPositions(&Check);
  ASSERT_NE(List, nullptr);
  EXPECT_EQ(libzq_PositionList_size(List), 0u);
  EXPECT_EQ(libzq_PositionList_at(List, 0), nullptr);
  libzq_PositionList_dispose(List);
}

} // namespace
