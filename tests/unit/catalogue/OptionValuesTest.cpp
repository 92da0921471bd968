/*
 * Pins down which option texts the value parsers accept and how numbers map to rewrite variants.
 * The parsers return an optional that is empty for refused text, so refusals and values are
 * compared in the same way. The later tests go from a number to its variant family, from a word to
 * a variant of that family, and from a variant to the settings used for code generation.
 */
#include "cli/OptionValues.h"
#include "cli/RewriteVariants.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

TEST(OptionValuesTest, Levels) {
  struct Case {
    const char *Text;
    std::optional<int32_t> Level;
  };
  // Letter case is ignored and the digit may carry an L, so "HIGH" and "1" both give level 1. "5"
  // is one past the highest level listed, and the blank in "L 1" spoils the match.
  const Case Cases[] = {{"1", 1},      {"HIGH", 1},      {"L2", 2},
                        {"medium", 2}, {"l3", 3},        {"verylow", 4},
                        {"5", {}},     {"L 1", {}},      {"", {}}};
  for (const Case &C : Cases)
    EXPECT_EQ(parseCheckLevelValue(C.Text), C.Level) << C.Text;
}

TEST(OptionValuesTest, Languages) {
  EXPECT_EQ(parseLanguageValue("C++"), SourceLanguage::Cxx);
  EXPECT_EQ(parseLanguageValue("FORTRAN"), SourceLanguage::Fortran);
  EXPECT_EQ(parseLanguageValue("c"), SourceLanguage::C);
  EXPECT_EQ(parseLanguageValue("rust"), std::nullopt);
}

TEST(OptionValuesTest, RoiFigures) {
  // Signs, blanks, exponents and hex are all refused. 2147483648 is one more than an int32_t can
  // hold; 2147483647 below is the largest that fits.
  for (const char *Bad : {"0", "-3", "2147483648", "1e5", "+100", " 100", "",
                          "0x10", "12a"})
    EXPECT_EQ(parsePositiveInt32(Bad), std::nullopt) << Bad;
  EXPECT_EQ(parsePositiveInt32("100"), 100);
  EXPECT_EQ(parsePositiveInt32("2147483647"), 2147483647);

  // 1e-50 is too small for a float and would round to zero, and 1e39 is above the largest float,
  // about 3.4e38.
  for (const char *Bad : {"0", "abc", "-1", "", "inf", "nan", "1e-50", "1e39",
                          "0x1p3", "1.5 "})
    EXPECT_EQ(parsePositiveDecimal(Bad), std::nullopt) << Bad;
  EXPECT_EQ(parsePositiveDecimal("0.5"), 0.5f);
  EXPECT_EQ(parsePositiveDecimal("1e2"), 100.0f);
  EXPECT_EQ(parsePositiveDecimal("0.1"), 0.1f);
}

TEST(RewriteVariantsTest, Families) {
  std::optional<VariantFamily> Vectorization = getVariantFamily(47);
  ASSERT_TRUE(Vectorization);
  EXPECT_EQ(Vectorization->validList, "omp,gnu,intel,llvm");
  EXPECT_EQ(parseVariantWord(*Vectorization, "gnu"), RewriteVariant::Gnu);
  // Variant words are matched with their case, unlike the level and language words.
  EXPECT_EQ(parseVariantWord(*Vectorization, "OMP"), std::nullopt);
  std::optional<VariantFamily> Multi = getVariantFamily(44);
  EXPECT_EQ(parseVariantWord(*Multi, "omp-taskwait"), RewriteVariant::OmpTasking);
  EXPECT_EQ(getVariantFamily(49)->defaultVariant, RewriteVariant::OmpTeams);
  EXPECT_EQ(getVariantFamily(58)->defaultVariant, RewriteVariant::Split);
  // 35 has a family with no words, which is a different answer from 1 and 0, which have no family.
  EXPECT_TRUE(getVariantFamily(35)->words.empty());
  EXPECT_FALSE(getVariantFamily(1).has_value());
  EXPECT_FALSE(getVariantFamily(0).has_value());
}

TEST(RewriteVariantsTest, Compatibility) {
  using R = RewriteVariant;
  EXPECT_TRUE(areVariantsCompatible(R::Gnu, R::Omp));
  EXPECT_TRUE(areVariantsCompatible(R::OmpTeams, R::Acc));
  EXPECT_FALSE(areVariantsCompatible(R::OmpTeams, R::OmpNoTeams));
  EXPECT_FALSE(areVariantsCompatible(R::Acc, R::Acc));
  EXPECT_FALSE(areVariantsCompatible(R::OmpFor, R::Native));
  EXPECT_FALSE(areVariantsCompatible(R::ExplicitSave, R::Split));
}

TEST(RewriteVariantsTest, CodeGenVariants) {
  using K = AutoFixKind;
  EXPECT_EQ(toCodeGenVariant(RewriteVariant::Acc),
            (CodeGenVariant{K::AccParallelLoop, false, 0, std::nullopt}));
  EXPECT_EQ(toCodeGenVariant(RewriteVariant::OmpTeamsSimd),
            (CodeGenVariant{K::OmpSimd, true, 0, K::OmpTargetParallelLoop}));
  EXPECT_EQ(toCodeGenVariant(RewriteVariant::OmpNoTeams),
            (CodeGenVariant{K::OmpTargetParallelLoop, false, 0, std::nullopt}));
  EXPECT_EQ(toCodeGenVariant(RewriteVariant::Llvm).Kind, K::ClangLoopVectorize);
}

} // namespace
