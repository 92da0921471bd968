// How an element access of an innermost counted loop moves through memory
// as the loop's variable advances, for the access-pattern checks and the
// vectorization remarks.
#ifndef ZQ_CHECKS_ACCESSIRREGULARITY_H
#define ZQ_CHECKS_ACCESSIRREGULARITY_H

#include "model/Scope.h"

namespace zq {

enum class Irregular { None, Strided, NonConsecutive, Indirect };

/// The way U moves over Loop's iterations; Stride is set for strided and
/// consecutive accesses. The contiguous dimension is the last in C and the
/// first in Fortran.
Irregular classifyAccess(const Use &U, const ScopeNode &Loop, long long &Stride);

} // namespace zq

#endif
