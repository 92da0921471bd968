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
  /// What is known when one of two paths ran: what both know, and that
  /// the clauses of one or of the other hold (while that stays small).
  static PathConditions either(const PathConditions &A, const PathConditions &B);

  bool operator==(const PathConditions &O) const { return Clauses == O.Clauses; }

  /// The names an elementary test reads; for an equality of a variable with a constant (`k == 0`, `task ==
  /// copy_factors`), the two, so that one variable equal to two different
  /// constants is a contradiction.
  struct TestNames {
    std::set<std::string> Names;
    std::string Var, Value;
  };
  /// Shared by the paths of one procedure.
  using NameTable = std::map<std::string, TestNames>;
  const NameTable *Names = nullptr;

private:
  bool consistent() const;
  std::set<ConditionClause> Clauses;
};

/// How the names of a procedure are used: whether a name node is a
/// variable (one the model has a use of; other names are named constants
/// or procedures).
struct ConditionNames {
  std::function<bool(SyntaxNode)> IsVariable;
};

/// Reads a Fortran condition as clauses that hold when it has the value
/// Holds (none when it is not made of comparisons, names and .not., .and.,
/// .or.). Names are filled in for every elementary test.
std::vector<ConditionClause> conditionClauses(const FortranReader &R, SyntaxNode Condition,
                                              bool Holds, PathConditions::NameTable &Names,
                                              const ConditionNames &How);

/// What an assignment of a constant to a variable makes known (`k = 0`,
/// `done = .true.`); none for other assignments.
std::vector<ConditionClause> assignmentClauses(const FortranReader &R, SyntaxNode Left,
                                               SyntaxNode Right, PathConditions::NameTable &Names,
                                               const ConditionNames &How);

/// What a `case` of a `select case` makes known of the selector: one of its
/// values when Holds (none when a value is a range), none of them when not.
std::vector<ConditionClause> caseClauses(const FortranReader &R, SyntaxNode Selector,
                                         const std::vector<SyntaxNode> &Values, bool Holds,
                                         PathConditions::NameTable &Names,
                                         const ConditionNames &How);

} // namespace zq

#endif
