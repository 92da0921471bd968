/*
 * Checks how durations are turned into text, directly and through formatv, and how they convert to
 * milliseconds and percentages.
 */
#include "format/command/DurationFormatAdapter.h"
#include "support/Duration.h"

#include "llvm/Support/FormatVariadic.h"

#include "gtest/gtest.h"

using namespace talvo;
using namespace std::chrono;

static std::string print(nanoseconds D, bool Testable = false) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printDuration(D, OS, Testable);
  return Text;
}

TEST(Duration, PrintsByMagnitude) {
  EXPECT_EQ(print(0ns), "0 ms");
  // Fractions of a millisecond are cut off, not rounded, so this stays just under the ten seconds
  // where the format changes.
  EXPECT_EQ(print(nanoseconds(9'999'999'999)), "9999 ms");
  EXPECT_EQ(print(10s), "10.00 s");
  // The unit is chosen before rounding: 59.996 s is below a minute and prints as 60.00 s.
  EXPECT_EQ(print(milliseconds(59'996)), "60.00 s");
  EXPECT_EQ(print(60s), "1 m 0 s");
  EXPECT_EQ(print(3661s), "1 h 1 m 1 s");
  // Hours are not carried into days.
  EXPECT_EQ(print(90061s), "25 h 1 m 1 s");
  EXPECT_EQ(print(-5ms), "-5 ms");
  EXPECT_EQ(print(2h, /*Testable=*/true), "0 ms");
}

TEST(Duration, ConversionsAndShares) {
  EXPECT_EQ(toMilliseconds(nanoseconds(1'999'999)), 1);
  EXPECT_DOUBLE_EQ(getPercentage(1s, 4s), 25.0);
  EXPECT_GT(getProcessStartTime(), 0);
}

TEST(Duration, FormatAdapter) {
  nanoseconds D = 1500ms;
  EXPECT_EQ(llvm::formatv("in {0}", DurationFormatAdapter(D, false)).str(),
            "in 1500 ms");
  EXPECT_EQ(llvm::formatv("in {0}", DurationFormatAdapter(D, true)).str(),
            "in 0 ms");
}
