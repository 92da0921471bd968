// Small questions about the syntax tree that the procedure builder asks
// while it walks statements and expressions.
#ifndef ZQ_FRONTEND_FORTRAN_PROCEDURESYNTAX_H
#define ZQ_FRONTEND_FORTRAN_PROCEDURESYNTAX_H

#include "frontend/fortran/FortranSyntax.h"

#include <optional>
#include <string>
#include <string_view>

namespace zq {

/// A name: an identifier or a name the preprocessor defines.
bool isNameNode(SyntaxNode N);

/// The statement node types of the grammar, and what else may stand among
/// the items of a statement block.
bool isBlockItem(std::string_view T);

/// The label number of a statement_label or a label reference.
std::optional<long long> labelOf(SyntaxNode N, const SyntaxTree &Tree);

/// The operator text of an expression node with an "operator" field.
std::string operatorOf(SyntaxNode E, const SyntaxTree &Tree);

/// The argument list of a call or array reference; a null node without one.
SyntaxNode argumentListOf(SyntaxNode Call);

/// The called name (or referenced array) of a call expression.
SyntaxNode calleeOf(SyntaxNode Call);

} // namespace zq

#endif
