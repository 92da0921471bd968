// Facts of C and C++ expressions on the libclang tree: their types and
// the implicit conversions between them, the variables they name, their
// constant values and the math library functions calls resolve to.
#ifndef ZQ_FRONTEND_C_CLANGEXPRESSIONS_H
#define ZQ_FRONTEND_C_CLANGEXPRESSIONS_H

#include "frontend/c/ClangSource.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq {

inline CXCursorKind kindOf(CXCursor C) { return clang_getCursorKind(C); }

/// 0 for a type that is not floating, 1 float, 2 double, 3 long double.
int floatRank(CXType T);
inline int floatRank(CXCursor C) { return floatRank(clang_getCursorType(C)); }
bool isInteger(CXType T);
bool isPointer(CXType T);
/// The expression children of a cursor.
std::vector<CXCursor> operands(CXCursor C);
/// The expression under parentheses only.
CXCursor unparen(CXCursor C);
/// The expression under parentheses and implicit conversions: what was
/// written before the compiler converted it.
CXCursor unconverted(CXCursor C);
/// Whether C is an implicit conversion (an unexposed expression of another
/// type than the one it wraps).
bool isImplicitConversion(CXCursor C);
/// The expressions a comma expression joins, each without parentheses, last
/// first; E itself when it is no comma expression.
std::vector<CXCursor> commaParts(CXCursor E);
/// The operator of a binary or compound-assignment operator, else invalid.
CXBinaryOperatorKind binaryKind(CXCursor C);
CXUnaryOperatorKind unaryKind(CXCursor C);
/// Whether a unary operator is ++ or --.
bool isIncrement(CXUnaryOperatorKind K);
/// The variable or parameter an expression names, or a null cursor.
CXCursor namedVariable(CXCursor C);
/// A parameter or a local variable without static storage.
bool isAutomatic(CXCursor Decl);
/// Whether evaluating C may change state: calls, assignments, ++ and --.
bool hasSideEffects(CXCursor C);
std::optional<double> constantValue(CXCursor C);
/// Whether C is a loop: for, while, do and range for. A `do ... while (0)`
/// whose body neither breaks nor continues it, the block that a macro
/// writes to stand as one statement, runs its body once and is none.
bool isLoopStatement(CXCursor C);
/// A call of the C library (declared in a system header or built in): its
/// callee's name, empty otherwise.
std::string libraryCallee(CXCursor Call);
/// The precision a math function name works in (1 float, 2 double, 3 long
/// double) and its double name; 0 when it is not one.
std::pair<int, std::string> mathFunction(const std::string &Name);
/// The name of the math function of that precision.
std::string withSuffix(const std::string &DoubleName, int Rank);
const char *rankName(int Rank);

} // namespace zq

#endif
