// The queue of the nodes the analysis met, against a deque: across the
// blocks it keeps, emptied and filled again.
#include "format/tree/SyntaxTreeAnalysis.h"

#include <gtest/gtest.h>

#include <deque>

namespace talvo::format {
namespace {

// Each node carries a running number as its depth, so a lost, repeated or swapped node shows as a
// wrong number at the front. The first test checks single pops against a deque; the second drains
// by blocks after single pops.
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
      // A failure here leaves only the lambda, before front() reads an empty queue.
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
  // 10000 - 5000 + 9000 = 14000 nodes are left, so the emptied reference ends the loop.
  Pop(20000);
  EXPECT_TRUE(Queue.empty());
  Push(3);
  Pop(1);
  EXPECT_EQ(Queue.size(), 2u);
  Pop(2);
  EXPECT_TRUE(Queue.empty());
}

TEST(VisitedNodeQueueTest, TakesWholeBlocksAfterSingleNodes) {
  VisitedNodeQueue Queue;
  uint32_t Next = 0;
  for (; Next < 10000; ++Next)
    Queue.push_back(makeVisitedNode(TSNode{}, Next, 0, false));
  for (uint32_t I = 0; I < 10; ++I)
    Queue.pop_front();
  // Nodes 0 to 9 are gone, so the first block must start at 10.
  uint32_t Expected = 10;
  while (!Queue.empty()) {
    llvm::ArrayRef<VisitedNode> Block = Queue.frontBlock();
    ASSERT_FALSE(Block.empty());
    for (const VisitedNode &Node : Block)
      EXPECT_EQ(Node.depth, Expected++);
    size_t Before = Queue.size();
    Queue.popFrontBlock();
    // Block holds its own length, so size() reads no popped node.
    EXPECT_EQ(Queue.size(), Before - Block.size());
  }
  EXPECT_EQ(Expected, Next);
  Queue.push_back(makeVisitedNode(TSNode{}, 7, 0, false));
  EXPECT_EQ(Queue.frontBlock().size(), 1u);
  EXPECT_EQ(Queue.front().depth, 7u);
}

} // namespace
} // namespace talvo::format
