/*
 * Checks the text shown for enum values, and the predicates that sort fix kinds into paradigms and
 * groups. The names are compared exactly, because "not applicable", "none" and an unlisted number
 * each have their own output. The last test joins tag names, both from a plain list and from a
 * list handed out by the analysis library, which the caller has to release.
 */
#include "checks/CheckTagNames.h"
#include "checks/CheckTags.h"
#include "support/DisplayNames.h"
#include "support/VariantPredicates.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

TEST(DisplayNamesTest, OppositeEndsAndFallbacks) {
  // NotApplicable prints "n/a" while None prints nothing, so the two must not be merged. Severity
  // differs: its None still prints the brackets.
  EXPECT_EQ(getMemoryPatternName(MemoryPattern::NotApplicable), "n/a");
  EXPECT_EQ(getMemoryPatternName(MemoryPattern::None), "");
  EXPECT_EQ(getComputePatternName(ComputePattern::None), "");
  EXPECT_EQ(getComputePatternName(ComputePattern::NotApplicable), "n/a");
  EXPECT_EQ(getMessageSeverityName(MessageSeverity::None), "[]");
  EXPECT_EQ(getMessageSeverityName(MessageSeverity::Fatal), "[FATAL]");
  EXPECT_EQ(getSourceLanguageName(SourceLanguage::Cxx), "C++");
  EXPECT_EQ(getSourceLanguageName(static_cast<SourceLanguage>(7)), "Other");
  EXPECT_EQ(getIncompleteActionName(static_cast<IncompleteAction>(9)),
            "optimize array ranges");
  EXPECT_EQ(getAccessPatternName(AccessPattern::NonSequential),
            "non-sequential");
  EXPECT_EQ(getAutoFixKindName(AutoFixKind::OmpPrivatizedParallelLoop),
            "omp-parallel-loop-with-privatization");
  EXPECT_EQ(getAutoFixParadigmName(AutoFixParadigm::Simd), "SIMD");
  EXPECT_EQ(getCheckTextId(44), "ZQR050");
  EXPECT_EQ(getCheckTextId(0), "");
  EXPECT_EQ(getCheckTagName(104), "EXP53-C++");
}

TEST(DisplayNamesTest, AccessKinds) {
  // Three distinct values share one name. The second argument chooses the short form, such as "rw"
  // in place of "read/write".
  for (int Value : {3, 5, 6}) {
    EXPECT_EQ(getAccessKindName(static_cast<AccessKind>(Value), false),
              "read/write");
    EXPECT_EQ(getAccessKindName(static_cast<AccessKind>(Value), true), "rw");
  }
  EXPECT_EQ(getAccessKindName(AccessKind::NotApplicable, true), "n/a");
  EXPECT_EQ(getAccessKindName(AccessKind::None, false), "");
  EXPECT_EQ(getAccessKindName(AccessKind::Read, true), "ro");
  EXPECT_EQ(getAccessKindName(AccessKind::Write, false), "write");
}

TEST(DisplayNamesTest, TriState) {
  // Yes passes the given text through unchanged, spaces included, and turns null into an empty
  // string. NotApplicable ignores the text and gives "n/a", and No gives an empty string.
  EXPECT_STREQ(TriState(TriState::Yes).format(" x "), " x ");
  EXPECT_STREQ(TriState(TriState::Yes).format(nullptr), "");
  EXPECT_STREQ(TriState(TriState::NotApplicable).format("x"), "n/a");
  EXPECT_STREQ(TriState(TriState::No).format("x"), "");
}

TEST(VariantPredicatesTest, Paradigms) {
  // For the OpenMP target loop the flag decides between the two offloading paradigms. The OpenACC
  // loop below gives Offloading even when the flag is false.
  EXPECT_EQ(getAutoFixParadigm(AutoFixKind::OmpTargetParallelLoop, true),
            AutoFixParadigm::Offloading);
  EXPECT_EQ(getAutoFixParadigm(AutoFixKind::OmpTargetParallelLoop, false),
            AutoFixParadigm::OffloadingWithoutTeams);
  EXPECT_EQ(getAutoFixParadigm(AutoFixKind::AccParallelLoop, false),
            AutoFixParadigm::Offloading);
  EXPECT_EQ(getAutoFixParadigm(AutoFixKind::Unknown, true),
            AutoFixParadigm::Invalid);
  EXPECT_EQ(getAutoFixParadigm(AutoFixKind::IntelIvdep, true),
            AutoFixParadigm::Simd);
  EXPECT_EQ(getAutoFixParadigm(AutoFixKind::SplitVariableInitialization, true),
            AutoFixParadigm::Modernization);
}

TEST(VariantPredicatesTest, AllVariantsOfAKind) {
  // Builds one variant per kind with the other fields held constant, so that only the kind can
  // change a predicate's answer.
  auto Variants = [](std::initializer_list<AutoFixKind> Kinds) {
    llvm::SmallVector<CodeGenVariant, 2> List;
    for (AutoFixKind Kind : Kinds)
      List.push_back({Kind, true, 0, std::nullopt});
    return List;
  };
  // An empty list satisfies these predicates, as no variant contradicts them. A caller that needs
  // at least one variant must check for that itself.
  EXPECT_TRUE(areAllVariantsSimd({}));
  EXPECT_TRUE(areAllVariantsSaveFixes({}));
  EXPECT_TRUE(areAllVariantsSimd(
      Variants({AutoFixKind::OmpSimd, AutoFixKind::GnuIvdep})));
  EXPECT_FALSE(areAllVariantsSimd(
      Variants({AutoFixKind::OmpSimd, AutoFixKind::OmpParallelLoop})));
  EXPECT_TRUE(areAllVariantsDeclarationFixes(
      Variants({AutoFixKind::AdjustUseExprs})));
  EXPECT_FALSE(areAllVariantsDeclarationFixes(
      Variants({AutoFixKind::AddExplicitSave})));
  // Splitting an initialization counts as a save fix although its name does not mention saving.
  EXPECT_TRUE(areAllVariantsSaveFixes(
      Variants({AutoFixKind::SplitVariableInitialization})));
}

TEST(CheckTagNamesTest, Joins) {
  std::string Text;
  llvm::raw_string_ostream OS(Text);
  printCheckTagNames(OS, {2, 3});
  EXPECT_EQ(OS.str(), "CPU, GPU");
  // Check 4 has no CWE, which yields an empty text without a stray separator. The list object is
  // still released.
  ZQOpaqueCheckTagList *Empty = libzq_CheckID_getCWEs(4);
  EXPECT_EQ(joinCheckTagNames(Empty), "");
  libzq_CheckTagList_dispose(Empty);
  ZQOpaqueCheckTagList *Cwes = libzq_CheckID_getCWEs(12);
  // Joining only reads the list, so ownership stays here and the dispose call follows. The names
  // keep the order of the list.
  EXPECT_EQ(joinCheckTagNames(Cwes), "CWE125, CWE787");
  libzq_CheckTagList_dispose(Cwes);
}

} // namespace
