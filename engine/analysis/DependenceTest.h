// A dependence test between two element accesses of a loop nest: whether
// they can touch one element in two different iterations of the loop. The
// subscripts and the bounds of the loops around the accesses (triangular
// ones included, j from i to n) become difference constraints
// (x - y <= c); a negative cycle proves there is no such pair of
// iterations.
#ifndef ZQ_ANALYSIS_DEPENDENCETEST_H
#define ZQ_ANALYSIS_DEPENDENCETEST_H

#include "model/Scope.h"

namespace zq {

/// An element access and the innermost loop around it.
struct PlacedAccess {
  const Use *U;
  const ScopeNode *Loop;
};

/// False only when no two different iterations of Loop can have X and Y
/// touch the same element. A subscript that provably leaves its dimension
/// makes the test compare the elements' offsets in memory.
bool mayConflictAcrossIterations(const ScopeNode &Loop, const PlacedAccess &X,
                                 const PlacedAccess &Y);

/// The same test taking every subscript to stay within its dimension.
bool mayConflictDimensionwise(const ScopeNode &Loop, const PlacedAccess &X,
                              const PlacedAccess &Y);
/// False only when X and Y never touch the same element, in any two
/// iterations of Loop, the same one included.
bool mayTouchSameElement(const ScopeNode &Loop, const PlacedAccess &X, const PlacedAccess &Y);
/// False only when no two iterations (i1, j1), (i2, j2) of Outer and of
/// Inner, a loop nested in it, with i1 < i2 and j1 > j2 can have X and Y
/// touch the same element: the dependences that forbid interchanging them.
bool mayDependAcrossInterchange(const ScopeNode &Outer, const ScopeNode &Inner,
                                const PlacedAccess &X, const PlacedAccess &Y);

} // namespace zq

#endif
