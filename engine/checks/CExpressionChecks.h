// Checks of C and C++ expressions, found on the libclang tree while the
// source is parsed: calls to `pow` with small constant exponents (29),
// math functions of another precision than their arguments (30, 34),
// double constants that widen float arithmetic (39), divisions by loop
// invariants (40), chained divisions (41), multiply-add pairs (42),
// pointer walks in loops (26) and dereferenced pointer sums (68).
#ifndef ZQ_CHECKS_CEXPRESSIONCHECKS_H
#define ZQ_CHECKS_CEXPRESSIONCHECKS_H

#include "checks/CheckDetector.h"
#include "frontend/c/ClangSource.h"

#include <functional>
#include <vector>

namespace zq {

/// The checks of the function definitions of the unit's main file; Unit
/// holds their models already.
std::vector<UnitCheck> detectCExpressionChecks(CXCursor Root, ClangSource &Src,
                                               const TranslationUnit &Unit);

/// The function definitions of the unit's main file with their bodies.
const std::vector<std::pair<CXCursor, CXCursor>> &mainFileDefinitions(ClangSource &Src,
                                                                       const TranslationUnit &Unit);

/// The model of a function definition, or null.
const ZQOpaqueFunction *modelOf(CXCursor Definition, ClangSource &Src,
                                const TranslationUnit &Unit);

/// The checks Run reports for each of those definitions (with its body);
/// a definition it fails on reports nothing.
std::vector<UnitCheck>
checkDefinitions(ClangSource &Src, const TranslationUnit &Unit,
                 const std::function<void(CXCursor, CXCursor, CheckCollector &)> &Run);

} // namespace zq

#endif
