// Directives written with the _Pragma operator: in the code itself or in
// the body of a macro that the code calls (#define PARALLEL_FOR
// _Pragma("omp parallel for"), #define PRAGMA(x) _Pragma(#x)).
#ifndef ZQ_FRONTEND_C_PRAGMAOPERATORS_H
#define ZQ_FRONTEND_C_PRAGMAOPERATORS_H

#include "model/TranslationUnit.h"

#include <string_view>
#include <vector>

namespace zq {

/// The directives that _Pragma operators give the code of Text, each at
/// the operator or at the call of the macro that holds it, its text the
/// string the operator takes ("omp parallel for"). Macros are those that
/// Text and Headers (the project's headers it includes) define.
std::vector<DirectiveInfo> scanPragmaOperators(std::string_view Text, const std::string &Path,
                                               const std::vector<std::string_view> &Headers);

} // namespace zq

#endif
