/*
 * Checks how a compiler version is ranked against the tested versions and whether it is accepted.
 * Each case builds a compiler description, classifies it and asks for acceptance separately, since
 * the two answers do not follow from each other. A second test fixes the size and the end entries
 * of the tested tables, along with the mapping from Apple clang to LLVM versions.
 */
#include "compilers/CompilerFlags.h"
#include "compilers/TargetCompiler.h"

#include "gtest/gtest.h"

using namespace talvo;
using llvm::VersionTuple;

namespace {

using K = SupportedCompilerKind;
using S = CompilerVersionStatus;

TargetCompilerInfo makeInfo(K Kind, VersionTuple Version) {
  TargetCompilerInfo Info;
  Info.kind = Kind;
  Info.version = Version;
  return Info;
}

TEST(CompilerVersion, Classify) {
  struct Case {
    K Kind;
    VersionTuple Version;
    S Expected;
    // Not implied by Expected: clang 7 without a minor is InRange yet refused, and nvfortran is
    // UnsupportedKind yet accepted. AboveTested versions pass in the cases here, while
    // BelowMinimum and NotApplicable ones are refused.
    bool Accepted;
  } Cases[] = {
      {K::Gcc, VersionTuple(11, 2, 0), S::InRange, true},
      {K::Gcc, VersionTuple(12, 2, 9), S::InRange, true}, // reduced to 12.2
      {K::Gcc, VersionTuple(12, 3), S::AboveTested, true},
      {K::Gcc, VersionTuple(5, 4), S::BelowMinimum, false},
      {K::Gfortran, VersionTuple(6, 2), S::InRange, true},
      {K::Clang, VersionTuple(7, 0), S::InRange, true},
      {K::Clang, VersionTuple(7), S::InRange, false}, // no minor: no report
      {K::Clang, VersionTuple(6, 9, 9), S::BelowMinimum, false},
      {K::ClangCxx, VersionTuple(19, 1, 7), S::AboveTested, true},
      {K::AppleClang, VersionTuple(14, 0, 3), S::InRange, true},
      {K::AppleClang, VersionTuple(15), S::InRange, true},
      {K::AppleClangCxx, VersionTuple(1, 5), S::BelowMinimum, false},
      {K::AppleClang, VersionTuple(10, 0, 1), S::InRange, true}, // LLVM 7
      {K::AppleClang, VersionTuple(10), S::BelowMinimum, false}, // LLVM 6.0.1
      {K::Icc, VersionTuple(2021, 5, 0), S::InRange, true},
      {K::Ifort, VersionTuple(16, 0, 2), S::BelowMinimum, false},
      {K::Icx, VersionTuple(2023, 0, 0), S::InRange, true},
      {K::Ifx, VersionTuple(2024, 1), S::AboveTested, true},
      {K::Cl, VersionTuple(19, 29, 30133), S::InRange, true},
      {K::Cl, VersionTuple(19, 13), S::BelowMinimum, false},
      {K::Flang, VersionTuple(17), S::NotApplicable, false},
      {K::None, VersionTuple(1), S::NotApplicable, false},
      {K::Nvfortran, VersionTuple(23, 5, 0), S::UnsupportedKind, true},
      {K::CrayFtn, VersionTuple(1), S::UnsupportedKind, true},
      {K::Reserved17, VersionTuple(1), S::UnsupportedKind, true},
  };
  // Apple clang is judged by the LLVM version it maps to: 10.0.1 counts as LLVM 7 and passes,
  // while plain 10 counts as 6.0.1 and falls below the minimum.
  for (const Case &C : Cases) {
    TargetCompilerInfo Info = makeInfo(C.Kind, C.Version);
    EXPECT_EQ(Info.classifyVersion(), C.Expected)
        << static_cast<int>(C.Kind) << " " << C.Version.getAsString();
    EXPECT_EQ(isCompilerVersionAccepted(Info), C.Accepted)
        << static_cast<int>(C.Kind) << " " << C.Version.getAsString();
  }
}

TEST(CompilerVersion, TestedTablesKeepTheirComponents) {
  // Adding or removing a tested version changes these sizes, so the counts must be updated along
  // with the tables.
  EXPECT_EQ(getGnuTestedVersions().size(), 27u);
  EXPECT_EQ(getLlvmTestedVersions().size(), 17u);
  EXPECT_EQ(getIntelLegacyTestedVersions().size(), 10u);
  EXPECT_EQ(getOneApiTestedVersions().size(), 3u);
  EXPECT_EQ(getMicrosoftTestedVersions().size(), 16u);
  // VersionTuple prints only the components it was given, so "7.0.0" and "12.2" also show how many
  // each entry stores.
  EXPECT_EQ(getLlvmTestedVersions().front().getAsString(), "7.0.0");
  EXPECT_EQ(getGnuTestedVersions().back().getAsString(), "12.2");
  EXPECT_EQ(getLlvmVersionOfAppleClang(VersionTuple(12, 0, 5)),
            VersionTuple(11, 1));
}

} // namespace
