// Which texts read as fixed-form source.
#include "format/text/FixedFormDetection.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

struct DetectionCase {
  const char *Text;
  bool FixedForm;
};

TEST(FixedFormDetection, Table) {
  const DetectionCase Cases[] = {
      {"      PROGRAM P\n   10 CONTINUE\n      END\n", true},
      {"PROGRAM P\nEND\n", false},             // statement in column 1
      {"C comment\n* comment\n#define X\n", true},
      {"#define LONG \\\nPROGRAM\n      END\n", true}, // directive continues
      {"/* block\nPROGRAM P */\n      END\n", true},
      {"   10X= 1\n", false},                   // label then continuation
      {"     0Y = 2.\n", true},                 // column 6 zero: initial line
      {"\tX = 1\n", true},                      // tab form
      {"abcde\n", false},
      // A compiler's line of its own tells nothing.
      {"#if defined(XLF)\n@PROCESS OPT(0)\n#endif\n      END\n", true},
      {"@PROCESS OPT(0)\nPROGRAM P\n", false},
  };
  for (const DetectionCase &C : Cases)
    EXPECT_EQ(looksLikeFixedForm(C.Text, 500), C.FixedForm) << C.Text;
  // Only the lines up to the limit count.
  EXPECT_TRUE(looksLikeFixedForm("      X = 1\nPROGRAM P\n", 1));
}

} // namespace
} // namespace talvo::format
