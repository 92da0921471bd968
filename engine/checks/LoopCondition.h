// The condition of an `if` inside loops as the loop-condition checks read
// it, built from either language's syntax: comparisons joined by `and`,
// `or` and `not`, over variables, constants and arithmetic. Two rules read
// it: a condition the loop does not change (20), and one that compares the
// loop's variable with values the loop does not change, so that it holds on
// contiguous ranges of iterations (43).
#ifndef ZQ_CHECKS_LOOPCONDITION_H
#define ZQ_CHECKS_LOOPCONDITION_H

#include "checks/CheckDetector.h"

#include <optional>
#include <string>
#include <vector>

namespace zq {

struct ConditionTerm {
  enum Kind { Name, Constant, Add, Sub, Negate, Arithmetic, Compare, And, Or, Not };
  enum Comparison { EQ, NE, LT, LE, GT, GE };
  Kind K = Constant;
  Comparison Op = EQ;                 // of a Compare
  std::vector<ConditionTerm> Operands; // in source order
  const VarInfo *Var = nullptr;        // of a Name; null for a named constant
  bool Shared = false; // a Name that procedures the loop calls may change
  std::optional<long long> Value;      // of an integer Constant
  std::string Text;                    // as written
  bool Spelled = true; // Text spells exactly this term (no part of a macro's expansion)
  ZQOpaquePosition At;
};

/// Whether the loop may change the variable: it assigns, updates or
/// declares it, passes it to a procedure, steps it as its loop variable or
/// a nested loop's, or calls procedures (C: or writes through pointers)
/// while it is a global. Variables that are no scalars count as changed.
bool changedIn(const ScopeNode &Loop, const VarInfo &V);

/// The variables of a condition that the loop does not change, each once
/// at its first name; none when the condition reads a variable the loop
/// changes, or only constants.
std::vector<const ConditionTerm *> invariantVariables(const ConditionTerm &Cond,
                                                      const ScopeNode &Loop);

/// Reports an invariant condition (20) at Where: Text is the condition as
/// the `if` writes it.
ZQOpaqueCheck &reportInvariantCondition(CheckCollector &Out, const ZQOpaquePosition &Where,
                                        const std::string &Text, const ScopeNode &Loop,
                                        const std::vector<const ConditionTerm *> &Variables);

/// Reports a condition that splits the iteration space of one of the loops
/// around it (43) at Where, when there is one: Innermost is the innermost
/// loop around the `if`. The check names the loop whose variable the
/// condition compares (the innermost such loop, counted, without early
/// exits, stepping its variable only in its header), with the iterations to
/// peel or the points to split at.
ZQOpaqueCheck *reportIterationSplit(CheckCollector &Out, const ZQOpaquePosition &Where,
                                    const std::string &Text, const ConditionTerm &Cond,
                                    const ScopeNode &Innermost);

} // namespace zq

#endif
