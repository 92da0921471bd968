// Conditions of `if` statements in C and C++ loops, found on the libclang
// tree while the source is parsed: conditions the loop does not change
// (20) and conditions that compare a loop's variable with values the loop
// does not change (43).
#ifndef ZQ_CHECKS_CLOOPCONDITIONCHECKS_H
#define ZQ_CHECKS_CLOOPCONDITIONCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"

#include <vector>

namespace zq {

std::vector<UnitCheck> detectCLoopConditionChecks(CXCursor Root, ClangSource &Src,
                                                  const TranslationUnit &Unit);

} // namespace zq

#endif
