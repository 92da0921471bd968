// Remarks on the flags of the command that compiles a translation unit:
// they come from the invocation, not from the code, so the visit asks for
// them on every visit, cached units included.
#ifndef ZQ_CHECKS_COMPILERFLAGCHECKS_H
#define ZQ_CHECKS_COMPILERFLAGCHECKS_H

#include "model/Check.h"
#include "model/Invocation.h"
#include "model/TranslationUnit.h"

#include <vector>

namespace zq {

/// File checks: no or a low optimisation level (86), value-changing
/// floating-point flags (87).
std::vector<UnitCheck> compilerFlagChecks(const ZQOpaqueInvocation &Inv,
                                          const TranslationUnit &Unit);

} // namespace zq

#endif
