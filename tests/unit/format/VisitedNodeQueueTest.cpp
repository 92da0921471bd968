// The queue of the nodes the analysis met, against a deque: across the
// blocks it keeps, emptied and filled again.
#include "format/SyntaxTreeAnalysis.h"

#include <gtest/gtest.h>

#include <deque>

namespace talvo::format {
namespace {

TEST(VisitedNodeQueueTest, TakesNodesInTheOrderTheyCame) {
  VisitedNodeQueue Queue;
  std::deque<uint32_t> Reference;
  uint32_t Next = 0;
  auto Push = [&](size_t N) {
    for (size_t I = 0; I < N; ++I, ++Next) {
      Queue.push_back(makeVisitedNode(TSNode{}, Next, 0, false));
      Reference.push_back(Next);
    }
  };
  auto Pop = [&](size_t N) {
    for (size_t I = 0; I < N && !Reference.empty(); ++I) {
      ASSERT_FALSE(Queue.empty());
      EXPECT_EQ(Queue.front().depth, Reference.front());
      Queue.pop_front();
      Reference.pop_front();
    }
  };
  Push(10000);
  Pop(5000);
  Push(9000);
  EXPECT_EQ(Queue.size(), Reference.size());
  Pop(20000);
  EXPECT_TRUE(Queue.empty());
  Push(3);
  Pop(1);
  EXPECT_EQ(Queue.size(), 2u);
  Pop(2);
  EXPECT_TRUE(Queue.empty());
}

} // namespace
} // namespace talvo::format
