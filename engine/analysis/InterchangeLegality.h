// Whether the two loops of a nest can change places without changing what
// the program computes, and what the change does to the way the innermost
// loop walks through memory.
#ifndef ZQ_ANALYSIS_INTERCHANGELEGALITY_H
#define ZQ_ANALYSIS_INTERCHANGELEGALITY_H

#include "model/Scope.h"

#include <optional>
#include <string>

namespace zq {

/// The innermost loop that is the only loop directly inside Outer, or null.
const ScopeNode *onlyInnermostChild(const ScopeNode &Outer);

/// Why Outer and the loop nested in it cannot be interchanged, or nothing
/// when they can: both counted, rectangular (the inner bounds do not move
/// with the outer loop, no bound changes inside), without calls, exits or
/// directives; every scalar the body writes is a temporary set before it is
/// read in each iteration; and no pair of element accesses depends on
/// iterations whose order the interchange reverses. The statements of
/// Outer outside the inner loop are not looked at here: Ignored names a
/// scalar whose uses the caller handles itself (a reduction it promotes).
std::optional<std::string> interchangeObstacle(const ScopeNode &Outer,
                                               const VarInfo *Ignored = nullptr);

/// Whether Outer holds nothing but its inner loop (the bounds of the inner
/// loop aside).
bool isPerfectNest(const ScopeNode &Outer);

/// How the element accesses of Inner move through memory when Along
/// advances: accesses along a dimension that is not contiguous, and
/// accesses that move one element at a time.
struct Locality {
  unsigned NonConsecutive = 0;
  unsigned Consecutive = 0;
};
Locality localityAlong(const ScopeNode &Inner, const VarInfo *Along,
                       const VarInfo *Ignored = nullptr);

} // namespace zq

#endif
