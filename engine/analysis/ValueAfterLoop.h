// What a function does with a variable after a loop: whether the value the
// loop leaves in it is read, which decides whether a parallel version of
// the loop must give that value back.
#ifndef ZQ_ANALYSIS_VALUEAFTERLOOP_H
#define ZQ_ANALYSIS_VALUEAFTERLOOP_H

#include "model/Scope.h"

namespace zq {

/// The first use of V after Loop in its function, or null.
const Use *nextUseAfter(const ScopeNode &Loop, const VarInfo &V);

/// Whether U reads the value its variable held before it: not a write, nor
/// a Fortran DO statement, which assigns its variable first. Loop is a loop
/// of U's function.
bool readsValue(const ScopeNode &Loop, const Use &U);

/// Whether the value V holds when Loop ends is read after it.
bool readAfterLoop(const ScopeNode &Loop, const VarInfo &V);

} // namespace zq

#endif
