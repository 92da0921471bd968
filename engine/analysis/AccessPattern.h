// Memory access patterns of element accesses: how the address moves when
// the innermost loop around the access advances.
#ifndef ZQ_ANALYSIS_ACCESSPATTERN_H
#define ZQ_ANALYSIS_ACCESSPATTERN_H

#include "model/Analysis.h"

namespace zq {

/// The pattern of an element access with respect to a loop's induction
/// variable (row-major for C and C++, column-major for Fortran).
ZQOpaqueMemoryAccess classifyAccess(const Use &U, const ScopeNode &Innermost);

/// The memory pattern of a variable over all its element accesses.
int memoryPatternOf(const std::vector<ZQOpaqueMemoryAccess> &Accesses, const VarInfo &V,
                    const std::vector<const Use *> &Uses,
                    const std::vector<const ScopeNode *> &Innermosts);

} // namespace zq

#endif
