#include "autofix/CheckAutoFix.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

// `implicit none` and `use ..., only:` exclude each other in one procedure
// only; other checks and other procedures never conflict.
TEST(CheckAutoFixTest, ConflictsAreTestedPerProcedure) {
  FilePosition Solve("/p/a.f90", "", 3, 12), Other("/p/a.f90", "", 20, 12);
  FixedPositions Procedures;
  Procedures[55].push_back(Solve);
  Procedures[8].push_back(Other);
  struct Case {
    ZQCheckID check;
    std::optional<FilePosition> procedure;
    bool conflict;
  } Cases[] = {
      {7, Solve, true},     {7, Other, false}, {7, std::nullopt, false},
      {8, Solve, false},    {55, Solve, false}, {58, Solve, false},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(conflictingAutoFixChecks(C.check, C.procedure, Procedures), C.conflict)
        << C.check;
  Procedures[7].push_back(Other);
  EXPECT_TRUE(conflictingAutoFixChecks(55, Other, Procedures));
  EXPECT_FALSE(conflictingAutoFixChecks(55, Solve, Procedures));
}

} // namespace
