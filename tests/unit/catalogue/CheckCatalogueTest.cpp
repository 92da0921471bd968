/*
 * These tests hold the check catalogue to fixed figures: totals over all ids, sample rows, the
 * step from ratings to priority to level, and the order in which checks are reported. Valid ids
 * run from 1 to LastCheckID, and 0 stands for an unknown check. The figures depend on each other,
 * since a changed rating moves the priority, which can move the level, the totals and the report
 * order.
 */
#include "checks/CheckCatalogue.h"

#include "gtest/gtest.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace talvo;

namespace {

TEST(CheckCatalogueTest, LevelAndScopeTotals) {
  std::map<CheckLevel, int> Levels;
  std::map<CheckScope, int> Scopes;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id) {
    ++Levels[getCheckLevel(Id)];
    ++Scopes[getCheckScope(Id)];
  }
  // Each id adds one to a level and one to a scope, so both groups of totals sum to 87. A new
  // check must raise one figure in each group.
  EXPECT_EQ(Levels[CheckLevel::L1], 42);
  EXPECT_EQ(Levels[CheckLevel::L2], 20);
  EXPECT_EQ(Levels[CheckLevel::L3], 21);
  EXPECT_EQ(Levels[CheckLevel::L4], 4);
  EXPECT_EQ(Scopes[CheckScope::File], 6);
  EXPECT_EQ(Scopes[CheckScope::Function], 29);
  EXPECT_EQ(Scopes[CheckScope::Loop], 52);
}

TEST(CheckCatalogueTest, PriorityIsTheProductOfTheRatings) {
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    EXPECT_EQ(getCheckPriority(Id),
              static_cast<unsigned>(getCheckLikelihood(Id)) *
                  static_cast<unsigned>(getCheckRemediationCost(Id)) *
                  static_cast<unsigned>(getCheckSeverity(Id)))
        << "check " << Id;
}

TEST(CheckCatalogueTest, Rows) {
  struct Row {
    ZQCheckID Id;
    unsigned Priority;
    CheckLevel Level;
    const char *Scope;
    bool AutoFix;
  };
  const Row Rows[] = {
      {1, 4, CheckLevel::L3, "Function", false},
      {2, 3, CheckLevel::L3, "Loop", false},
      {36, 3, CheckLevel::L3, "Loop", false}, // severity High, still L3
      {44, 18, CheckLevel::L1, "Loop", true},
      {51, 12, CheckLevel::L1, "Loop", true},
      {52, 12, CheckLevel::L1, "Loop", false},
      {53, 12, CheckLevel::L1, "File", false},
      {58, 27, CheckLevel::L1, "Function", true},
      {82, 0, CheckLevel::L4, "Loop", false},
      {85, 0, CheckLevel::L4, "Loop", false},
      {86, 18, CheckLevel::L1, "File", false},
      {87, 12, CheckLevel::L1, "File", false},
  };
  for (const Row &R : Rows) {
    // The trace adds the id to a failure message, which would otherwise not tell which row failed.
    SCOPED_TRACE(R.Id);
    EXPECT_EQ(getCheckPriority(R.Id), R.Priority);
    EXPECT_EQ(getCheckLevel(R.Id), R.Level);
    EXPECT_EQ(getCheckScopeName(R.Id), R.Scope);
    EXPECT_EQ(hasAutoFix(R.Id), R.AutoFix);
  }
  EXPECT_EQ(getCheckTitle(1), "Pass global variables as function arguments");
  EXPECT_EQ(getCheckLanguages(7), "Fortran");
  // Scope name and AutoFix lookups accept id 0 and give a neutral answer, while title and priority
  // end the process, as the death test below shows.
  EXPECT_EQ(getCheckScopeName(0), "Unknown");
  EXPECT_FALSE(hasAutoFix(0));
  int AutoFixes = 0;
  for (ZQCheckID Id = 1; Id <= LastCheckID; ++Id)
    AutoFixes += hasAutoFix(Id);
  EXPECT_EQ(AutoFixes, 13);
}

TEST(CheckCatalogueTest, LevelOfEveryPriority) {
  // The index is the priority. Products of three numbers from 1 to 3 that stay within 18 are 1, 2,
  // 3, 4, 6, 8, 9, 12 and 18; these map to L3, L2 or L1. Values that cannot arise that way, such
  // as 5 or 10, fall to L4, as does 0.
  const CheckLevel Expected[] = {
      CheckLevel::L4, CheckLevel::L3, CheckLevel::L3, CheckLevel::L3,
      CheckLevel::L3, CheckLevel::L4, CheckLevel::L2, CheckLevel::L4,
      CheckLevel::L2, CheckLevel::L2, CheckLevel::L4, CheckLevel::L4,
      CheckLevel::L1, CheckLevel::L4, CheckLevel::L4, CheckLevel::L4,
      CheckLevel::L4, CheckLevel::L4, CheckLevel::L1};
  for (unsigned P = 0; P < std::size(Expected); ++P)
    EXPECT_EQ(getPriorityLevel(P), Expected[P]) << "P" << P;
  // 27 is 3 * 3 * 3, the largest such product, so 28 is already out of range and drops to L4.
  EXPECT_EQ(getPriorityLevel(27), CheckLevel::L1);
  EXPECT_EQ(getPriorityLevel(28), CheckLevel::L4);
  EXPECT_EQ(getCheckLevelName(CheckLevel::L2), "L2");
}

TEST(CheckCatalogueTest, RatingNames) {
  EXPECT_EQ(getLikelihoodName(Likelihood::None), "");
  EXPECT_EQ(getRemediationCostName(RemediationCost::None), "");
  EXPECT_EQ(getCheckSeverityName(CheckSeverity::None), "");
  EXPECT_EQ(getLikelihoodName(Likelihood::Unlikely), "Unlikely");
  EXPECT_EQ(getRemediationCostName(RemediationCost::High), "High");
  EXPECT_EQ(getCheckSeverityName(CheckSeverity::Low), "Low");
  // Values above the highest take the highest name.
  EXPECT_EQ(getLikelihoodName(static_cast<Likelihood>(9)), "Likely");
  // Low is the top value here, unlike for severity, because a cheap remedy raises the priority.
  EXPECT_EQ(getRemediationCostName(static_cast<RemediationCost>(9)), "Low");
  EXPECT_EQ(getCheckSeverityName(static_cast<CheckSeverity>(9)), "High");
}

TEST(CheckCatalogueTest, ReportOrder) {
  struct Case {
    ZQCheckID A, B;
    unsigned CountA, CountB;
    bool ABeforeB;
  };
  // The last row compares a check with itself and must be false, since std::sort needs a strict
  // ordering.
  const Case Cases[] = {
      {4, 7, 100, 1, false}, // P12 after P18 whatever the counts
      {7, 4, 1, 100, true},
      {4, 18, 5, 3, true},  // same priority: more findings first
      {18, 4, 5, 3, true},
      {18, 4, 5, 5, false}, // same counts: lower id first
      {4, 18, 5, 5, true},
      {4, 4, 5, 5, false},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(compareChecksByPriority(C.A, C.B, C.CountA, C.CountB), C.ABeforeB)
        << C.A << " " << C.B << " " << C.CountA << " " << C.CountB;

  std::vector<std::pair<ZQCheckID, unsigned>> Found = {
      {82, 9}, {4, 3}, {18, 5}, {7, 1}, {1, 2}};
  std::sort(Found.begin(), Found.end(), [](auto &L, auto &R) {
    return compareChecksByPriority(L.first, R.first, L.second, R.second);
  });
  std::vector<ZQCheckID> Order;
  for (auto &[Id, Count] : Found)
    Order.push_back(Id);
  // Check 7 leads on priority with a single finding. 18 and 4 tie on priority, so 5 findings go
  // before 3. 82 has the most findings, 9, but priority 0 puts it last.
  EXPECT_EQ(Order, (std::vector<ZQCheckID>{7, 18, 4, 1, 82}));
}

TEST(CheckCatalogueTest, QualitySplitFollowsTheLibraryTags) {
  EXPECT_TRUE(isQualityCheck(7));   // modern
  EXPECT_TRUE(isQualityCheck(72));  // correctness
  EXPECT_TRUE(isQualityCheck(57));  // portability
  EXPECT_FALSE(isQualityCheck(44)); // multi
}

// GoogleTest runs suites whose name ends in DeathTest ahead of the others, and each statement dies
// in a child process whose error output must match the text. In the last case one unknown id is
// enough to stop, even though the other is valid.
TEST(CheckCatalogueDeathTest, UnknownCheckStops) {
  EXPECT_DEATH(getCheckTitle(0), "Error code: ");
  EXPECT_DEATH(getCheckPriority(0), "Error code: ");
  EXPECT_DEATH(compareChecksByPriority(1, 0, 1, 1), "Error code: ");
}

} // namespace
