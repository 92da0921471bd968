// An edit's issues, one inside the value and more on the heap: appends
// across that boundary, from another list and from the list itself, and the
// list's copies and moves.
#include "format/edits/IssueHandleList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace talvo::format {
namespace {

std::vector<IssueHandle> handles(const IssueHandleList &List) {
  return std::vector<IssueHandle>(List.begin(), List.end());
}

TEST(IssueHandleListTest, AppendsAcrossTheInlineRoom) {
  IssueHandleList List;
  std::vector<IssueHandle> Want;
  for (IssueHandle I = 0; I < 40; ++I) {
    List.push_back(I * 7);
    Want.push_back(I * 7);
    ASSERT_EQ(handles(List), Want) << I;
  }
  // Copies and moves keep the handles, wherever they lie.
  for (size_t Count : {0, 1, 2, 3, 5, 40}) {
    IssueHandleList Part;
    Part.append(List.begin(), List.begin() + Count);
    std::vector<IssueHandle> PartWant(Want.begin(), Want.begin() + Count);
    IssueHandleList Copy = Part;
    EXPECT_EQ(handles(Copy), PartWant) << Count;
    IssueHandleList Moved = std::move(Copy);
    EXPECT_EQ(handles(Moved), PartWant) << Count;
    EXPECT_TRUE(Copy.empty());
    IssueHandleList Target;
    Target.push_back(1);
    Target.push_back(2);
    Target.push_back(3);
    Target = Moved;
    EXPECT_EQ(handles(Target), PartWant) << Count;
    Target = std::move(Moved);
    EXPECT_EQ(handles(Target), PartWant) << Count;
  }
}

TEST(IssueHandleListTest, AppendsItself) {
  for (size_t Count : {1, 2, 3, 4, 5}) {
    IssueHandleList List;
    std::vector<IssueHandle> Want;
    for (IssueHandle I = 0; I < Count; ++I) {
      List.push_back(I + 10);
      Want.push_back(I + 10);
    }
    List.append(List);
    Want.insert(Want.end(), Want.begin(), Want.end());
    EXPECT_EQ(handles(List), Want) << Count;
  }
}

} // namespace
} // namespace talvo::format
