// Re-casing words for the casing settings.
#include "format/rules/CasingTransforms.h"

#include <gtest/gtest.h>

namespace talvo::format {
namespace {

// Checks how words are re-cased for each casing style and that the casing functions agree with
// each other. applySimpleCasing depends on word and style alone and is checked against a table;
// hasSimpleCasing must answer as if that result were compared with the word. applyCasing also
// takes a map of spellings, the one state carried from call to call.
struct CasingCase {
  const char *Word;
  CasingStyle Casing;
  const char *Expected;
};

TEST(CasingTransforms, SimpleCasingTable) {
  // Capitalized raises a letter behind a leading dot, as in .True., but an underscore counts as
  // the first character, so _tmp stays as it is.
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

TEST(CasingTransforms, HasSimpleCasingTellsWhetherCasingKeepsTheWord) {
  const char *Words[] = {"",       ".",      "x",     "X",      "Integer",
                         "INTEGER", "integer", "iNTEGER", ".TRUE.", ".True.",
                         ".true.", "_tmp",   "real*8", "REAL*8", "Real*8",
                         ".",      ".x",     "..",    "EndDo",  "1a"};
  const CasingStyle Styles[] = {CasingStyle::Preserve, CasingStyle::Uppercase,
                                CasingStyle::Lowercase,
                                CasingStyle::Capitalized,
                                CasingStyle::FirstOccurrence};
  // The expected answer is computed rather than listed, which covers 20 words in 5 styles, 100
  // pairs, including words such as iNTEGER that fit none of the three fixed casings.
  for (const char *Word : Words)
    for (CasingStyle Casing : Styles)
      EXPECT_EQ(hasSimpleCasing(Word, Casing),
                applySimpleCasing(Word, Casing) == Word)
          << Word << " " << int(Casing);
}

TEST(CasingTransforms, FirstOccurrenceDecidesTheFileSpelling) {
  llvm::StringMap<std::string> Spellings;
  EXPECT_EQ(applySimpleCasing("Foo", CasingStyle::FirstOccurrence), "Foo");
  EXPECT_TRUE(Spellings.empty());
  // The order matters: Foo comes first and is stored, so FOO and foo both come back as Foo.
  for (const char *Word : {"Foo", "FOO", "foo"})
    EXPECT_EQ(applyCasing(Word, CasingStyle::FirstOccurrence, Spellings),
              "Foo");
  // Other styles leave the map alone, so it still holds one entry; the empty word adds none
  // either.
  EXPECT_EQ(applyCasing("Bar", CasingStyle::Uppercase, Spellings), "BAR");
  EXPECT_EQ(Spellings.size(), 1u);
  EXPECT_EQ(applyCasing("", CasingStyle::FirstOccurrence, Spellings), "");
  EXPECT_EQ(Spellings.size(), 1u);
}

} // namespace
} // namespace talvo::format
