// The stack reserve of the recursive walks: a walk deeper than its thread's
// stack holds stops with NestingTooDeep, which the parse thread hands back to
// its caller, instead of overflowing the stack.
#include "frontend/NestingLimit.h"
#include "visit/LargeStack.h"

#include <gtest/gtest.h>

namespace {

// One level of a walk: a frame of some size, then the next level.
size_t descend(size_t Levels) {
  zq::checkStackReserve();
  volatile char Frame[256] = {};
  if (Levels == 0)
    return Frame[0];
  return descend(Levels - 1) + Frame[Levels % 256];
}

constexpr size_t StackSize = size_t(8) << 20;

TEST(NestingLimit, ShallowWalkRuns) {
  EXPECT_NO_THROW(zq::runWithLargeStack([] { descend(1000); }, StackSize));
}

TEST(NestingLimit, WalkBeyondTheStackStopsWithAnError) {
  // Far more levels than 8 MB hold: without the reserve, a segmentation
  // fault.
  EXPECT_THROW(zq::runWithLargeStack([] { descend(1000000); }, StackSize),
               zq::NestingTooDeep);
}

TEST(NestingLimit, TheMessageNamesTheLimit) {
  EXPECT_EQ(zq::nestingTooDeepMessage(),
            "the source is nested too deeply to be analysed (more than 100000 levels)");
}

} // namespace
