// Checks of the form of C and C++ loops, found while the source is parsed:
// scalars declared outside the only loop that uses them (2), while loops
// that count (15) and for loops a small rewrite makes canonical (22).
#ifndef ZQ_CHECKS_CLOOPFORMCHECKS_H
#define ZQ_CHECKS_CLOOPFORMCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"

#include <vector>

namespace zq {

std::vector<UnitCheck> detectCLoopFormChecks(CXCursor Root, ClangSource &Src,
                                             const TranslationUnit &Unit);

} // namespace zq

#endif
