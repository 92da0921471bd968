// Loop bounds as linear forms over variable names: the front ends keep
// bounds as text, and the dependence test and the footprints compare them
// with subscripts and substitute the ranges of enclosing loops.
#ifndef ZQ_ANALYSIS_BOUNDFORM_H
#define ZQ_ANALYSIS_BOUNDFORM_H

#include "model/Scope.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq {

/// c0 + sum(ci * name_i); Fortran names are kept in lower case.
struct BoundForm {
  long long Constant = 0;
  std::map<std::string, long long> Names;
};

/// The name as the language compares it.
std::string boundName(const std::string &Name, Language Lang);
/// Whether boundName(Name, Lang) is Bound, without making it.
bool hasBoundName(const std::string &Name, const std::string &Bound, Language Lang);
/// A bound such as "k+1", "n-1", "2*m+3"; none for anything else.
std::optional<BoundForm> parseBound(const std::string &Text, Language Lang);
/// The form of an affine subscript.
BoundForm boundOf(const AffineForm &F, Language Lang);
/// A - B.
BoundForm difference(const BoundForm &A, const BoundForm &B);
/// Replaces Name by Value times its coefficient.
BoundForm substitute(const BoundForm &F, const std::string &Name, const BoundForm &Value);
/// The text of a form: names in order, the constant last ("m-1", "2*n+k").
std::string boundText(const BoundForm &F);
/// The text of coefficient-name terms in the order given, then the
/// constant: {n: 1, k: -2}, 3 gives "n-2*k+3".
std::string linearText(const std::vector<std::pair<std::string, long long>> &Terms,
                       long long Constant);

/// The values Over's induction variable takes over every iteration of
/// Loop (Over is Loop or a loop inside it), [lower, upper) as text: the
/// bounds of an inner loop that depend on enclosing loops (k+1 to n in a
/// loop over k) become the extremes over those loops. None when unknown.
std::optional<std::pair<std::string, std::string>> rangeOver(const ScopeNode &Loop,
                                                             const ScopeNode &Over);

} // namespace zq

#endif
