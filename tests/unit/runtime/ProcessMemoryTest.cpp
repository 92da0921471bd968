#include "support/ProcessMemory.h"

#include "gtest/gtest.h"

#include <cstring>
#include <memory>

using namespace talvo;

namespace {

// The peak is the resident size of the whole process: memory that the
// process touched counts, whoever allocated it.
TEST(ProcessMemory, PeakHoldsTouchedMemory) {
  constexpr size_t Size = 64 << 20;
  auto Block = std::make_unique<char[]>(Size);
  std::memset(Block.get(), 1, Size);
  EXPECT_GE(getPeakResidentBytes(), Size);
  EXPECT_EQ(Block[Size - 1], 1);
}

} // namespace
