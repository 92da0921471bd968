// Recursive C and C++ functions of the main file (67) and calls to them in
// loops (16), found while the source is parsed.
#ifndef ZQ_CHECKS_CRECURSIONCHECKS_H
#define ZQ_CHECKS_CRECURSIONCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"
#include "frontend/c/FunctionPurity.h"

#include <vector>

namespace zq {

std::vector<UnitCheck> detectCRecursionChecks(CXCursor Root, ClangSource &Src,
                                              const TranslationUnit &Unit,
                                              const std::vector<CallSite> &Calls);

} // namespace zq

#endif
