/*
 * These tests fix the order in which check records are reported: higher priority first, then the
 * check with more records, then the smaller identifier, with the records of one check staying in
 * their given order. The pairs of checks are searched in the catalogue by findPair, so no priority
 * is written into the tests. Each record carries a line number that serves as its mark, which lets
 * the helper order() return plain pairs to compare.
 */
#include "ReportFixtures.h"

#include "checks/CheckCatalogue.h"
#include "results/CheckRecordOrder.h"

#include "gtest/gtest.h"

using namespace talvo;
using namespace talvo::testutil;

namespace {

// Builds one record for each pair and reads the pairs back after sorting. The line number tells
// records of the same check apart, which is what makes the stable order visible.
std::vector<std::pair<ZQCheckID, uint32_t>>
order(std::vector<std::pair<ZQCheckID, uint32_t>> Records) {
  std::vector<CheckRecord> Built;
  for (auto [Id, Line] : Records)
    Built.push_back(makeRecord(Id, {FilePosition("a.c", "", Line, 1)}));
  std::vector<std::pair<ZQCheckID, uint32_t>> Result;
  for (const CheckRecord &Record : sortCheckRecords(Built))
    Result.push_back({Record.checkId, Record.positions.front().getLine()});
  return Result;
}

/// Two checks with the priorities asked for: Higher above Lower, or equal.
std::pair<ZQCheckID, ZQCheckID> findPair(bool Equal) {
  // In the equal case A < B also holds, so the first of the pair is the smaller identifier. {0, 0}
  // means that no such pair exists, and callers assert on it.
  for (ZQCheckID A = 1; A <= LastCheckID; ++A)
    for (ZQCheckID B = 1; B <= LastCheckID; ++B)
      if (A != B && (Equal ? getCheckPriority(A) == getCheckPriority(B) && A < B
                           : getCheckPriority(A) > getCheckPriority(B)))
        return {A, B};
  return {0, 0};
}

} // namespace

TEST(CheckRecordOrder, PriorityThenCountThenIdentifierStable) {
  auto [High, Low] = findPair(false);
  ASSERT_NE(High, 0);
  // The higher priority first; records of one check keep their order.
  EXPECT_EQ(order({{Low, 1}, {Low, 2}, {High, 3}}),
            (std::vector<std::pair<ZQCheckID, uint32_t>>{
                {High, 3}, {Low, 1}, {Low, 2}}));
  // Interleaved records are grouped by check, each group in record order.
  EXPECT_EQ(order({{Low, 1}, {High, 2}, {Low, 3}, {High, 4}, {Low, 5}}),
            (std::vector<std::pair<ZQCheckID, uint32_t>>{
                {High, 2}, {High, 4}, {Low, 1}, {Low, 3}, {Low, 5}}));
  auto [Small, Large] = findPair(true);
  ASSERT_NE(Small, 0);
  // Equal priorities: more records first, then the smaller identifier.
  EXPECT_EQ(order({{Small, 1}, {Large, 2}, {Large, 3}}),
            (std::vector<std::pair<ZQCheckID, uint32_t>>{
                {Large, 2}, {Large, 3}, {Small, 1}}));
  // With one record each the counts tie as well, so the identifier decides.
  EXPECT_EQ(order({{Large, 1}, {Small, 2}}),
            (std::vector<std::pair<ZQCheckID, uint32_t>>{{Small, 2}, {Large, 1}}));
  EXPECT_TRUE(order({}).empty());
  // The size together with both ends matches the id range 1 to 87 that other tests loop over.
  EXPECT_EQ(listAllCheckIds().size(), 87u);
  EXPECT_EQ(listAllCheckIds().front(), 1);
  EXPECT_EQ(listAllCheckIds().back(), 87);
}

TEST(CheckRecordOrder, GroupsFollowTheOrder) {
  auto [High, Low] = findPair(false);
  ASSERT_NE(High, 0);
  // Ordered.records points into this vector, so it must outlive the result and must not grow after
  // the call.
  std::vector<CheckRecord> Built;
  for (auto [Id, Line] : std::vector<std::pair<ZQCheckID, uint32_t>>{
           {Low, 1}, {High, 2}, {Low, 3}, {High, 4}, {Low, 5}})
    Built.push_back(makeRecord(Id, {FilePosition("a.c", "", Line, 1)}));
  OrderedCheckRecords Ordered = orderCheckRecordGroups(Built);
  // A group is a check and its number of records: {High, 2} covers records 0 and 1 of the ordered
  // list, {Low, 3} covers records 2 to 4.
  EXPECT_EQ(Ordered.groups, (std::vector<std::pair<ZQCheckID, size_t>>{{High, 2}, {Low, 3}}));
  EXPECT_EQ(Ordered.records, orderCheckRecords(Built));
  ASSERT_EQ(Ordered.records.size(), 5u);
  // The addresses are compared, not the contents: Built[1] is the first High record, and Built[0]
  // the first Low one, which starts the second group.
  EXPECT_EQ(Ordered.records[0], &Built[1]);
  EXPECT_EQ(Ordered.records[2], &Built[0]);
  EXPECT_TRUE(orderCheckRecordGroups({}).groups.empty());
}
