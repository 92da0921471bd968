// Re-casing words for the casing settings.
#include "format/CasingTransforms.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

struct CasingCase {
  const char *Word;
  CasingStyle Casing;
  const char *Expected;
};

TEST(CasingTransforms, SimpleCasingTable) {
  const CasingCase Cases[] = {
      {"", CasingStyle::Uppercase, ""},
      {"", CasingStyle::Capitalized, ""},
      {"real*8", CasingStyle::Uppercase, "REAL*8"},
      {"INTEGER", CasingStyle::Lowercase, "integer"},
      {"INTEGER", CasingStyle::Capitalized, "Integer"},
      {".TRUE.", CasingStyle::Capitalized, ".True."},
      {".not.", CasingStyle::Capitalized, ".Not."},
      {".", CasingStyle::Capitalized, "."},
      {"x", CasingStyle::Capitalized, "X"},
      {"_tmp", CasingStyle::Capitalized, "_tmp"},
      {"MiXeD", CasingStyle::Preserve, "MiXeD"},
      {"MiXeD", CasingStyle::FirstOccurrence, "MiXeD"},
      {"gr\xC3\xB6\xC3\x9F"
       "e",
       CasingStyle::Uppercase,
       "GR\xC3\xB6\xC3\x9F"
       "E"}, // non-ASCII bytes pass through
  };
  for (const CasingCase &C : Cases)
    EXPECT_EQ(applySimpleCasing(C.Word, C.Casing), C.Expected) << C.Word;
}

TEST(CasingTransforms, FirstOccurrenceDecidesTheFileSpelling) {
  llvm::StringMap<std::string> Spellings;
  EXPECT_EQ(applySimpleCasing("Foo", CasingStyle::FirstOccurrence), "Foo");
  EXPECT_TRUE(Spellings.empty());
  for (const char *Word : {"Foo", "FOO", "foo"})
    EXPECT_EQ(applyCasing(Word, CasingStyle::FirstOccurrence, Spellings),
              "Foo");
  EXPECT_EQ(applyCasing("Bar", CasingStyle::Uppercase, Spellings), "BAR");
  EXPECT_EQ(Spellings.size(), 1u);
  EXPECT_EQ(applyCasing("", CasingStyle::FirstOccurrence, Spellings), "");
  EXPECT_EQ(Spellings.size(), 1u);
}

} // namespace
} // namespace talvo::format
