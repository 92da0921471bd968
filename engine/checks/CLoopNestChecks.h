// Checks of C and C++ loop nests found while the source is parsed, on the
// libclang tree and the function's model: pointers assigned between the
// headers of two loops that would otherwise be perfectly nested (28), and
// integer counters stepped in counted loops and used as subscripts (27).
#ifndef ZQ_CHECKS_CLOOPNESTCHECKS_H
#define ZQ_CHECKS_CLOOPNESTCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"

#include <vector>

namespace zq {

/// Whether a loop or a loop inside it calls a function other than the
/// math library's (in C++, one that may change variables it takes by
/// reference).
bool callsUnknownFunctions(const ScopeNode &Loop);

std::vector<UnitCheck> detectCPointerAssignmentChecks(CXCursor Root, ClangSource &Src,
                                                      const TranslationUnit &Unit);

std::vector<UnitCheck> detectCIncrementChecks(CXCursor Root, ClangSource &Src,
                                              const TranslationUnit &Unit);

} // namespace zq

#endif
