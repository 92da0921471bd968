// Checks of C functions that rest on their purity: pure functions not
// declared so (3), pure functions called in loops without `declare simd`
// (23), and functions called in offloaded loops without an OpenMP (24) or
// OpenACC (25) device annotation. Found while the source is parsed.
#ifndef ZQ_CHECKS_CPURITYCHECKS_H
#define ZQ_CHECKS_CPURITYCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"
#include "frontend/c/FunctionPurity.h"

#include <vector>

namespace zq {

std::vector<UnitCheck> detectCPurityChecks(CXCursor Root, ClangSource &Src,
                                           const TranslationUnit &Unit,
                                           const std::vector<CallSite> &Calls);

} // namespace zq

#endif
