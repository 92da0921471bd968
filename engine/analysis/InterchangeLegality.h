// Whether the two loops of a nest can change places without changing what
// the program computes, and what the change does to the way the innermost
// loop walks through memory.
#ifndef ZQ_ANALYSIS_INTERCHANGELEGALITY_H
#define ZQ_ANALYSIS_INTERCHANGELEGALITY_H

#include "model/Scope.h"

#include <optional>
#include <string>
#include <vector>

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

/// The loops of the perfect nest Outer begins, outermost first: each holds
/// one loop and nothing else (bounds aside), down to an innermost loop;
/// empty when Outer does not begin such a nest of three loops or more.
std::vector<const ScopeNode *> perfectChain(const ScopeNode &Outer);

/// Why the loops of a perfect nest (perfectChain) cannot run in any order,
/// or nothing when they can: every loop counted and rectangular, every
/// scalar the body writes a temporary, and no two iterations of any of the
/// loops touching one element that one of them writes.
std::optional<std::string> permutationObstacle(const std::vector<const ScopeNode *> &Chain);

/// The loop of a perfect nest (perfectChain) to move innermost, so that
/// the innermost accesses move through consecutive elements: its index in
/// Chain, when it lies above the two innermost loops (those two are
/// interchanged as a pair) and moving it lowers the count of accesses
/// along dimensions that are not contiguous.
std::optional<size_t> loopToMoveInnermost(const std::vector<const ScopeNode *> &Chain);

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
