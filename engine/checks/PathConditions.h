// What one path through a procedure knows about the tests it has passed:
// each `if` taken or skipped adds what its condition says, as clauses over
// elementary tests (comparisons and logical names), until a statement on
// the path changes a variable of a test. A path whose clauses contradict
// each other cannot run, so the tests of `if (info /= 0) return` after
// `if (info == 0) lwkopt = ...` leave only the path that assigned.
#ifndef ZQ_CHECKS_PATHCONDITIONS_H
#define ZQ_CHECKS_PATHCONDITIONS_H

#include "checks/FortranUnits.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zq {

/// An elementary test (its text with operands in a canonical order) and
/// whether it holds.
using ConditionLiteral = std::pair<std::string, bool>;
/// At least one of its literals holds.
using ConditionClause = std::set<ConditionLiteral>;

/// The clauses a path has passed, each with the names of its tests.
class PathConditions {
public:
  /// Adds clauses; false when they contradict what the path knew (the path
  /// cannot run).
  bool assume(const std::vector<ConditionClause> &Clauses);
  /// Forgets what depends on a name that a statement may change.
  void forget(const std::set<std::string> &Changed);
  /// Forgets the tests that a call may change (module and COMMON variables).
  void forgetGlobal();
  /// What both paths know.
  static PathConditions common(const PathConditions &A, const PathConditions &B);

  bool operator==(const PathConditions &O) const { return Clauses == O.Clauses; }

  /// The names an elementary test reads, and whether one of them is global.
  struct TestNames {
    std::set<std::string> Names;
    bool Global = false;
  };
  /// Shared by the paths of one procedure.
  using NameTable = std::map<std::string, TestNames>;
  const NameTable *Names = nullptr;

private:
  bool consistent() const;
  std::set<ConditionClause> Clauses;
};

/// Reads a Fortran condition as clauses that hold when it has the value
/// Holds (none when it is not made of comparisons, names and .not., .and.,
/// .or.). Names are filled in for every elementary test; IsGlobal tells
/// whether a name is a global variable.
std::vector<ConditionClause>
conditionClauses(const FortranReader &R, TSNode Condition, bool Holds,
                 PathConditions::NameTable &Names,
                 const std::function<bool(TSNode)> &IsGlobal);

} // namespace zq

#endif
