// Facts of C and C++ expressions on the libclang tree.
#include "frontend/c/ClangExpressions.h"

#include <set>
#include <string_view>

namespace zq {

/// 0 for a type that is not floating, 1 float, 2 double, 3 long double.
int floatRank(CXType T) {
  switch (clang_getCanonicalType(T).kind) {
  case CXType_Float:
    return 1;
  case CXType_Double:
    return 2;
  case CXType_LongDouble:
    return 3;
  default:
    return 0;
  }
}

bool isInteger(CXType T) {
  CXTypeKind K = clang_getCanonicalType(T).kind;
  return K >= CXType_Bool && K <= CXType_Int128 && K != CXType_Char_S && K != CXType_Char_U;
}

bool isPointer(CXType T) { return clang_getCanonicalType(T).kind == CXType_Pointer; }

std::vector<CXCursor> operands(CXCursor C) {
  std::vector<CXCursor> Out;
  for (CXCursor K : childrenOf(C))
    if (clang_isExpression(kindOf(K)))
      Out.push_back(K);
  return Out;
}

/// The expression under parentheses only.
std::vector<CXCursor> commaParts(CXCursor E) {
  std::vector<CXCursor> Pending = {E}, Parts;
  while (!Pending.empty()) {
    CXCursor P = unparen(Pending.back());
    Pending.pop_back();
    if (binaryKind(P) == CXBinaryOperator_Comma) {
      for (CXCursor O : operands(P))
        Pending.push_back(O);
    } else {
      Parts.push_back(P);
    }
  }
  return Parts;
}

CXCursor unparen(CXCursor C) {
  while (kindOf(C) == CXCursor_ParenExpr) {
    std::vector<CXCursor> K = operands(C);
    if (K.size() != 1)
      break;
    C = K.front();
  }
  return C;
}

/// The expression under parentheses and implicit conversions: what was
/// written before the compiler converted it.
CXCursor unconverted(CXCursor C) {
  for (;;) {
    CXCursorKind K = kindOf(C);
    if (K != CXCursor_UnexposedExpr && K != CXCursor_ParenExpr)
      return C;
    std::vector<CXCursor> Kids = operands(C);
    if (Kids.size() != 1)
      return C;
    C = Kids.front();
  }
}

/// Whether C is an implicit conversion (an unexposed expression of another
/// type than the one it wraps).
bool isImplicitConversion(CXCursor C) {
  if (kindOf(C) != CXCursor_UnexposedExpr)
    return false;
  std::vector<CXCursor> Kids = operands(C);
  return Kids.size() == 1 &&
         !clang_equalTypes(clang_getCanonicalType(clang_getCursorType(C)),
                           clang_getCanonicalType(clang_getCursorType(unconverted(Kids.front()))));
}

CXBinaryOperatorKind binaryKind(CXCursor C) {
  CXCursorKind K = kindOf(C);
  if (K != CXCursor_BinaryOperator && K != CXCursor_CompoundAssignOperator)
    return CXBinaryOperator_Invalid;
  return clang_getCursorBinaryOperatorKind(C);
}

CXUnaryOperatorKind unaryKind(CXCursor C) {
  return kindOf(C) == CXCursor_UnaryOperator ? clang_getCursorUnaryOperatorKind(C)
                                             : CXUnaryOperator_Invalid;
}

/// The local variable or parameter an expression names, or a null cursor.
CXCursor namedVariable(CXCursor C) {
  C = unconverted(C);
  if (kindOf(C) != CXCursor_DeclRefExpr)
    return clang_getNullCursor();
  CXCursor D = clang_getCursorReferenced(C);
  CXCursorKind K = kindOf(D);
  if (K != CXCursor_VarDecl && K != CXCursor_ParmDecl)
    return clang_getNullCursor();
  return D;
}

bool isAutomatic(CXCursor Decl) {
  if (kindOf(Decl) == CXCursor_ParmDecl)
    return true;
  CX_StorageClass S = clang_Cursor_getStorageClass(Decl);
  if (S != CX_SC_None && S != CX_SC_Auto && S != CX_SC_Register)
    return false;
  CXCursor Parent = clang_getCursorSemanticParent(Decl);
  CXCursorKind PK = kindOf(Parent);
  return PK == CXCursor_FunctionDecl || PK == CXCursor_CXXMethod ||
         PK == CXCursor_FunctionTemplate || PK == CXCursor_Constructor;
}

/// Whether evaluating C may change state: calls, assignments, ++ and --.
bool hasSideEffects(CXCursor C) {
  CXCursorKind K = kindOf(C);
  if (K == CXCursor_CallExpr || K == CXCursor_CompoundAssignOperator)
    return true;
  if (binaryKind(C) == CXBinaryOperator_Assign)
    return true;
  if (isIncrement(unaryKind(C)))
    return true;
  for (CXCursor Kid : childrenOf(C))
    if (hasSideEffects(Kid))
      return true;
  return false;
}

std::optional<double> constantValue(CXCursor C) {
  CXEvalResult R = clang_Cursor_Evaluate(C);
  if (!R)
    return std::nullopt;
  std::optional<double> Out;
  if (clang_EvalResult_getKind(R) == CXEval_Int)
    Out = static_cast<double>(clang_EvalResult_getAsLongLong(R));
  else if (clang_EvalResult_getKind(R) == CXEval_Float)
    Out = clang_EvalResult_getAsDouble(R);
  clang_EvalResult_dispose(R);
  return Out;
}

namespace {

// Whether C holds a break or continue of the statement whose body it is: a
// loop's are its own, and a break in a switch is the switch's.
bool jumpsOut(CXCursor C, bool InSwitch) {
  CXCursorKind K = kindOf(C);
  if (K == CXCursor_BreakStmt)
    return !InSwitch;
  if (K == CXCursor_ContinueStmt)
    return true;
  if (K == CXCursor_ForStmt || K == CXCursor_WhileStmt || K == CXCursor_DoStmt ||
      K == CXCursor_CXXForRangeStmt || K == CXCursor_LambdaExpr)
    return false;
  bool Switch = InSwitch || K == CXCursor_SwitchStmt;
  for (CXCursor Kid : childrenOf(C))
    if (jumpsOut(Kid, Switch))
      return true;
  return false;
}

} // namespace

bool isLoopStatement(CXCursor C) {
  CXCursorKind K = kindOf(C);
  if (K != CXCursor_DoStmt)
    return K == CXCursor_ForStmt || K == CXCursor_WhileStmt || K == CXCursor_CXXForRangeStmt;
  std::vector<CXCursor> Kids = childrenOf(C);
  if (Kids.size() != 2)
    return true;
  std::optional<double> Condition = constantValue(Kids[1]);
  return !Condition || *Condition != 0 || jumpsOut(Kids[0], false);
}

namespace {

// The floating-point functions of the C math library, by their double names.
bool isDoubleMathName(std::string_view Name) {
  static const std::set<std::string_view> Names = {
      "sin",  "cos",   "tan",   "asin",  "acos",      "atan",     "atan2", "sinh",  "cosh",
      "tanh", "asinh", "acosh", "atanh", "exp",       "exp2",     "expm1", "log",   "log2",
      "log10", "log1p", "sqrt", "cbrt",  "pow",       "fabs",     "floor", "ceil",  "round",
      "trunc", "fmin",  "fmax", "fma",   "fmod",      "hypot",    "erf",   "erfc",  "rint",
      "nearbyint", "copysign", "tgamma", "lgamma", "remainder", "fdim"};
  return Names.count(Name) != 0;
}

} // namespace

/// A call of the C library (declared in a system header or built in): its
/// callee's name, empty otherwise.
std::string libraryCallee(CXCursor Call) {
  if (kindOf(Call) != CXCursor_CallExpr)
    return {};
  CXCursor D = clang_getCursorReferenced(Call);
  if (kindOf(D) != CXCursor_FunctionDecl)
    return {};
  CXSourceLocation L = clang_getCursorLocation(D);
  CXFile F = nullptr;
  clang_getFileLocation(L, &F, nullptr, nullptr, nullptr);
  if (F && !clang_Location_isInSystemHeader(L))
    return {};
  // Only the library's own names: not members of namespaces other than std.
  CXCursor Parent = clang_getCursorSemanticParent(D);
  if (kindOf(Parent) == CXCursor_Namespace && spellingOf(Parent) != "std")
    return {};
  return spellingOf(D);
}

/// The precision a math function name works in (1 float, 2 double, 3 long
/// double) and its double name; 0 when it is not one.
std::pair<int, std::string> mathFunction(const std::string &Name) {
  if (isDoubleMathName(Name))
    return {2, Name};
  if (Name.size() > 1 && isDoubleMathName(std::string_view(Name).substr(0, Name.size() - 1))) {
    if (Name.back() == 'f')
      return {1, Name.substr(0, Name.size() - 1)};
    if (Name.back() == 'l')
      return {3, Name.substr(0, Name.size() - 1)};
  }
  return {0, {}};
}

std::string withSuffix(const std::string &DoubleName, int Rank) {
  return DoubleName + (Rank == 1 ? "f" : Rank == 3 ? "l" : "");
}

const char *rankName(int Rank) {
  return Rank == 1 ? "float" : Rank == 2 ? "double" : Rank == 3 ? "long double" : "integer";
}

bool isIncrement(CXUnaryOperatorKind K) {
  return K == CXUnaryOperator_PostInc || K == CXUnaryOperator_PreInc ||
         K == CXUnaryOperator_PostDec || K == CXUnaryOperator_PreDec;
}

} // namespace zq
