// The value of an integer constant expression: literals, named constants
// and + - * / ** over them.
#ifndef ZQ_FRONTEND_FORTRAN_CONSTANTEXPRESSION_H
#define ZQ_FRONTEND_FORTRAN_CONSTANTEXPRESSION_H

#include "frontend/fortran/FortranSyntax.h"

#include <functional>
#include <optional>
#include <string>

namespace zq {

/// The value of a named constant (lower-case name), if it is one.
using ConstantLookup = std::function<std::optional<long long>(const std::string &)>;

std::optional<long long> integerConstant(SyntaxNode Expr, const SyntaxTree &Tree,
                                         const ConstantLookup &Lookup);

/// The value of an integer literal's digits ("42", "42_8"); nothing for
/// real or BOZ literals.
std::optional<long long> integerLiteral(std::string_view Text);

} // namespace zq

#endif
