// What the bounds checks share with the data-race checks: a recurrence of
// a parallel loop that only exists through a subscript leaving its
// dimension is reported as such, not as a plain recurrence.
#ifndef ZQ_CHECKS_BOUNDSCHECKS_H
#define ZQ_CHECKS_BOUNDSCHECKS_H

#include "model/Scope.h"

namespace zq {

/// The access of V in Loop that leaves its dimension into elements that
/// another iteration of Loop writes, when compared dimension by dimension
/// the accesses of V would be independent; null when there is none.
const Use *outOfDimensionRecurrence(const ScopeNode &Loop, const VarInfo &V);

} // namespace zq

#endif
