// A check's positions are shared with the lists handed to the tool: a change
// made afterwards, or through a copy of the check, reaches no other holder.
#include "model/Check.h"
#include "zq/zq.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks when a check and the position lists handed out for it share storage, and when they part.
// Requests made between two changes return the same handle, and a change leaves earlier handles as
// they were and makes the next request return a new one. Each request needs its own dispose, even
// when the pointer is the same. Positions differ by line number, which is how the tests tell them
// apart.
ZQOpaquePosition at(unsigned Line) { return zq::makePosition("/w/a.c", Line, 1, Line); }

// The index must be in range, since the list gives null past its end; callers assert the size
// first.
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
  // Both requests get one handle over the check's own positions.
  EXPECT_EQ(First.get(), Second.get());
  // Equal addresses show that the position itself is shared, not copied.
  EXPECT_EQ(libzq_PositionList_at(First.get(), 0), &Check.Positions.front());

  Check.Positions.push_back(at(2));
  ASSERT_EQ(libzq_PositionList_size(First.get()), 1u);
  EXPECT_EQ(lineAt(First.get(), 0), 1u);
  ASSERT_EQ(Check.Positions.size(), 2u);
  EXPECT_EQ(Check.Positions[1].Line, 2u);
  std::unique_ptr<ZQOpaquePositionList, void (*)(ZQOpaquePositionList *)> Third(
      libzq_Check_getPositions(&Check), libzq_PositionList_dispose);
  // First is still held here, so a differing pointer proves a new handle; a freed one could have
  // had its address used again.
  EXPECT_NE(Third.get(), First.get());
  ASSERT_EQ(libzq_PositionList_size(Third.get()), 2u);
  EXPECT_EQ(lineAt(Third.get(), 1), 2u);
}

TEST(SharedPositions, AHandleOutlivesItsCheck) {
  ZQOpaquePositionList *List;
  {
    auto Check = std::make_unique<ZQOpaqueCheck>();
    Check->Positions = {at(4)};
    List = libzq_Check_getPositions(Check.get());
    // Moving the check takes its handle along, so the next request returns the same list. Both
    // checks are gone after this block, and the first request alone keeps the list alive.
    ZQOpaqueCheck Moved = std::move(*Check);
    ZQOpaquePositionList *Again = libzq_Check_getPositions(&Moved);
    EXPECT_EQ(Again, List);
    libzq_PositionList_dispose(Again);
  }
  ASSERT_EQ(libzq_PositionList_size(List), 1u);
  EXPECT_EQ(lineAt(List, 0), 4u);
  libzq_PositionList_dispose(List);
}

// A handle made ahead is the one every request gets, until the positions
// change.
TEST(SharedPositions, APreparedLoanIsTheHandedOutList) {
  ZQOpaqueCheck Check;
  Check.Positions.push_back(at(3));
  Check.Positions.prepareLoan();
  ZQOpaquePositionList *First = libzq_Check_getPositions(&Check);
  ZQOpaquePositionList *Second = libzq_Check_getPositions(&Check);
  EXPECT_EQ(First, Second);
  libzq_PositionList_dispose(Second);
  Check.Positions.push_back(at(4));
  // The change made the earlier handle out of date for the check, so a new one is prepared. First
  // keeps its single position.
  Check.Positions.prepareLoan();
  ZQOpaquePositionList *Third = libzq_Check_getPositions(&Check);
  EXPECT_NE(Third, First);
  EXPECT_EQ(libzq_PositionList_size(Third), 2u);
  EXPECT_EQ(libzq_PositionList_size(First), 1u);
  libzq_PositionList_dispose(Third);
  libzq_PositionList_dispose(First);
}

TEST(SharedPositions, CopiesOfACheckChangeApart) {
  ZQOpaqueCheck Original;
  Original.Positions = {at(1), at(2)};
  ZQOpaquePositionList *Lent = libzq_Check_getPositions(&Original);
  ZQOpaqueCheck Copy = Original;
  ZQOpaquePositionList *CopyLent = libzq_Check_getPositions(&Copy);
  // Unlike a move, a copy does not take over the handle, although the positions are equal.
  EXPECT_NE(CopyLent, Lent);
  libzq_PositionList_dispose(CopyLent);
  libzq_PositionList_dispose(Lent);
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
  // An index past the end gives null, and the empty list is disposed like any other.
  EXPECT_EQ(libzq_PositionList_at(List, 0), nullptr);
  libzq_PositionList_dispose(List);
}

} // namespace
