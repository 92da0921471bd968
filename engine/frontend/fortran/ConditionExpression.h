// The integer expressions of #if and #elif, after macro expansion: C's
// operators and precedence, "defined" already replaced, names that are no
// macros read as 0.
#ifndef ZQ_FRONTEND_FORTRAN_CONDITIONEXPRESSION_H
#define ZQ_FRONTEND_FORTRAN_CONDITIONEXPRESSION_H

#include "frontend/fortran/MacroExpander.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace zq::fpp {

/// The value of the condition, or the text of what is wrong with it.
std::variant<int64_t, std::string> evaluateCondition(const std::vector<Token> &Tokens);

/// Replaces "defined NAME" and "defined ( NAME )" by 1 or 0. Gives an error
/// text for a malformed "defined".
std::variant<std::vector<Token>, std::string> replaceDefined(const std::vector<Token> &Tokens,
                                                             const MacroTable &Macros);

} // namespace zq::fpp

#endif
