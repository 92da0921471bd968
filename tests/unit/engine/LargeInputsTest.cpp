// The inputs a visit's workers start ahead of their turn: those far larger
// than a worker's share of the project, the largest first.
#include "visit/LargeInputs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct LargeInputsCase {
  const char *Name;
  std::vector<uint64_t> Sizes;
  unsigned Workers;
  std::vector<size_t> Expected;
};

TEST(LargeInputs, TheLargestInputsComeFirst) {
  std::vector<uint64_t> Even(64, 100);
  std::vector<uint64_t> TwoLarge(64, 100);
  TwoLarge[40] = 5000;
  TwoLarge[7] = 9000;
  const LargeInputsCase Cases[] = {
      {"one worker starts nothing ahead", {1, 900000, 3}, 1, {}},
      {"inputs of even sizes keep their order", Even, 4, {}},
      {"two large inputs among small ones, the larger first", TwoLarge, 4, {7, 40}},
      {"a few inputs: all, by size, the earlier first among equals",
       {10, 30, 20, 30},
       4,
       {1, 3, 2, 0}},
      {"inputs whose size tells nothing are left in order", {0, 0, 0}, 4, {}},
  };
  for (const LargeInputsCase &C : Cases)
    EXPECT_EQ(zq::largeInputsFirst(C.Sizes, C.Workers), C.Expected) << C.Name;
}

} // namespace
