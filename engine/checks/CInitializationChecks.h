// Locals of C functions that no path assigns before a read (62) or that
// only some paths do (63), followed on each function's control flow while
// the source is parsed.
#ifndef ZQ_CHECKS_CINITIALIZATIONCHECKS_H
#define ZQ_CHECKS_CINITIALIZATIONCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"

#include <vector>

namespace zq {

/// The checks of the C function definitions of a parsed translation unit
/// (its main file only); Unit holds their models already.
std::vector<UnitCheck> detectCInitializationChecks(CXCursor Root, ClangSource &Src,
                                                   const TranslationUnit &Unit);

} // namespace zq

#endif
