// The expressions of a C or C++ function body: uses, elements, assignments,
// calls and affine subscripts.
#include "frontend/c/FunctionBuilder.h"

#include "analysis/BoundForm.h"
#include "frontend/c/ClangExpressions.h"
#include "model/MessageId.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace zq {

namespace {

// The canonical type is looked at, so a typedef of double counts as floating.
bool isFloatingExpression(CXCursor C) {
  CXTypeKind K = clang_getCanonicalType(clang_getCursorType(C)).kind;
  return K == CXType_Float || K == CXType_Double || K == CXType_LongDouble ||
         K == CXType_Half || K == CXType_Float16 || K == CXType_Float128;
}

// Gives the plain and the compound form of an operator the same code, so "x = x + e" and "x += e"
// end up as the same kind of update. '?' stands for an operator without a code, such as "%" or
// "<<": assignment then sees no update in place, while compoundAssignment records the '?' as it
// is.
char updateOperator(CXBinaryOperatorKind K) {
  switch (K) {
  case CXBinaryOperator_Add:
  case CXBinaryOperator_AddAssign:
    return '+';
  case CXBinaryOperator_Sub:
  case CXBinaryOperator_SubAssign:
    return '-';
  case CXBinaryOperator_Mul:
  case CXBinaryOperator_MulAssign:
    return '*';
  case CXBinaryOperator_Div:
  case CXBinaryOperator_DivAssign:
    return '/';
  case CXBinaryOperator_And:
  case CXBinaryOperator_AndAssign:
    return '&';
  case CXBinaryOperator_Or:
  case CXBinaryOperator_OrAssign:
    return '|';
  case CXBinaryOperator_Xor:
  case CXBinaryOperator_XorAssign:
    return '^';
  default:
    return '?';
  }
}

// Functions of the C and C++ math libraries: no side effects on the program's
// variables, one floating-point operation each for the counts.
bool isMathFunction(std::string_view Name) {
  // The array size must equal the number of names. A spare entry would be an empty string, which
  // would match a callee without a name and, through the suffix test below, functions called "f"
  // or "l".
  static constexpr std::array<std::string_view, 40> Names = {
      "sin",   "cos",   "tan",   "asin",  "acos",  "atan",  "atan2", "sinh",  "cosh",  "tanh",
      "exp",   "exp2",  "expm1", "log",   "log2",  "log10", "log1p", "sqrt",  "cbrt",  "pow",
      "fabs",  "abs",   "floor", "ceil",  "round", "trunc", "fmin",  "fmax",  "fma",   "fmod",
      "hypot", "erf",   "erfc",  "lround", "rint", "nearbyint", "copysign", "ldexp", "frexp", "labs"};
  if (Name.substr(0, 5) == "std::")
    Name.remove_prefix(5);
  for (std::string_view N : Names) {
    if (Name == N)
      return true;
    // sinf, sinl
    if (Name.size() == N.size() + 1 && Name.substr(0, N.size()) == N &&
        (Name.back() == 'f' || Name.back() == 'l'))
      return true;
  }
  return false;
}

// Dropping the white space lets "a[ i ]" and "a[i]" compare equal. The comparison built on it is
// textual only: "(x)" and "x" remain different.
std::string compact(std::string_view Text) {
  std::string Out;
  for (char C : Text)
    if (C != ' ' && C != '\t' && C != '\n' && C != '\r')
      Out.push_back(C);
  return Out;
}

} // namespace

// Walks an expression for its value: variables become reads, and operators, calls and conditionals
// are counted in Current. Whatever names a storage location beyond a plain variable is handed to
// lvalue, which serves reads as well as writes.
void FunctionBuilder::expression(CXCursor C) {
  C = stripped(C);
  CXCursorKind K = kindOf(C);
  switch (K) {
  case CXCursor_DeclRefExpr:
    if (VarRef V = variableOf(C))
      addUse(V, UseKind::Read, 0, C);
    return;
  case CXCursor_MemberRefExpr:
  case CXCursor_ArraySubscriptExpr:
    lvalue(C, UseKind::Read, 0);
    return;
  case CXCursor_BinaryOperator: {
    CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(C);
    if (B == CXBinaryOperator_Assign)
      return assignment(C);
    std::vector<CXCursor> Sides = operands(C);
    if (B == CXBinaryOperator_LAnd || B == CXBinaryOperator_LOr) {
      Current->HasConditionals = true;
      if (Sides.size() == 2) {
        expression(Sides[0]);
        // The right side may never be evaluated, so its uses are guarded by the operator's
        // position. In "p && *p" the test of p stays outside that guard and the dereference falls
        // under it.
        Guards.push_back(ClangSource::offsetOf(clang_getCursorLocation(C)));
        expression(Sides[1]);
        Guards.pop_back();
      }
      Current->Ops.OtherOps++;
      return;
    }
    for (CXCursor S : Sides)
      expression(S);
    // The comma operator computes nothing itself, so only its two sides leave a trace.
    if (B != CXBinaryOperator_Comma)
      countOperation(C);
    return;
  }
  case CXCursor_CompoundAssignOperator:
    return compoundAssignment(C, updateOperator(clang_getCursorBinaryOperatorKind(C)));
  case CXCursor_UnaryOperator: {
    CXUnaryOperatorKind U = clang_getCursorUnaryOperatorKind(C);
    std::vector<CXCursor> Sides = operands(C);
    if (Sides.size() != 1)
      break;
    switch (U) {
    case CXUnaryOperator_PostInc:
    case CXUnaryOperator_PreInc:
    case CXUnaryOperator_PostDec:
    case CXUnaryOperator_PreDec:
      Current->Ops.OtherOps++;
      // A decrement adds -1, so both directions are recorded as '+' updates.
      return lvalue(Sides[0], UseKind::Update, '+');
    case CXUnaryOperator_Deref:
      // The whole dereference is passed, not its operand, because element treats the star as one
      // more subscript.
      return lvalue(C, UseKind::Read, 0);
    case CXUnaryOperator_AddrOf: {
      CXCursor S = stripped(Sides[0]);
      if (kindOf(S) == CXCursor_DeclRefExpr) {
        // Once its address is taken, the variable may be changed through the pointer. It is
        // therefore recorded as an unknown update that escapes, even though nothing is written
        // here.
        if (VarRef V = variableOf(S))
          addUse(V, UseKind::Update, '?', S, {}, false, {}, true);
        return;
      }
      return expression(Sides[0]);
    }
    case CXUnaryOperator_Minus:
      // Only a floating-point negation is counted; an integer one adds nothing to the operation
      // counts.
      if (isFloatingExpression(C))
        Current->Ops.Flops++;
      return expression(Sides[0]);
    default:
      return expression(Sides[0]);
    }
  }
  case CXCursor_CallExpr:
    return call(C);
  case CXCursor_ConditionalOperator: {
    Current->HasConditionals = true;
    std::vector<CXCursor> Sides = operands(C);
    if (Sides.empty())
      return;
    expression(Sides[0]);
    // Both results of the conditional share one guard, while the condition, which is always
    // evaluated, was walked before it was pushed.
    Guards.push_back(ClangSource::offsetOf(clang_getCursorLocation(C)));
    for (size_t I = 1; I < Sides.size(); ++I)
      expression(Sides[I]);
    Guards.pop_back();
    return;
  }
  case CXCursor_IntegerLiteral:
  case CXCursor_FloatingLiteral:
  case CXCursor_CharacterLiteral:
  case CXCursor_StringLiteral:
    return;
  case CXCursor_CXXThrowExpr:
    unsupported(UnsupportedFeature::ExceptionHandling, C);
    break;
  default:
    break;
  }
  // Kinds without a case reach this point, as does a throw after its message. statement sends
  // child expressions back here and also copes with children that are not expressions, but it
  // gives each of them a new statement number.
  for (CXCursor Child : childrenOf(C))
    statement(Child);
}

// The type of the result decides, not that of the operands: comparing two doubles yields an
// integer or a bool and is counted under OtherOps.
void FunctionBuilder::countOperation(CXCursor C) {
  if (isFloatingExpression(C))
    Current->Ops.Flops++;
  else
    Current->Ops.OtherOps++;
}

static bool isPointerType(CXCursor C) {
  return clang_getCanonicalType(clang_getCursorType(C)).kind == CXType_Pointer;
}

// An element access whose value is a pointer (p[i] over int **p, *q over
// int **q): what it points to may be what another element points to.
static bool isPointerElement(CXCursor C) {
  C = stripped(C);
  bool Element = kindOf(C) == CXCursor_ArraySubscriptExpr ||
                 (kindOf(C) == CXCursor_UnaryOperator &&
                  clang_getCursorUnaryOperatorKind(C) == CXUnaryOperator_Deref);
  return Element && isPointerType(C);
}

// Records one access to the location C names, with Kind and Op as given. Plain variables are
// recorded directly, subscripts and dereferences go to element, and members are traced back to
// their root variable. Memory operations are counted for members and elements but not for plain
// variables.
void FunctionBuilder::lvalue(CXCursor C, UseKind Kind, char Op) {
  C = stripped(C);
  switch (kindOf(C)) {
  case CXCursor_DeclRefExpr:
    if (VarRef V = variableOf(C))
      addUse(V, Kind, Op, C);
    return;
  case CXCursor_ArraySubscriptExpr:
  case CXCursor_UnaryOperator:
    if (element(C, Kind, Op, {}))
      return;
    break;
  case CXCursor_MemberRefExpr: {
    if (VarRef V = variableOf(C)) {
      // An update both loads and stores, hence two memory operations.
      Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
      addUse(V, Kind, Op, C);
      return;
    }
    // s.x, p->x, s.a.b: a use of the root variable through its first member;
    // s[i].x, (*p).x, p[i].y: an element of the root variable.
    // A '->' anywhere in the chain reaches the member through a pointer.
    std::string Member = spellingOf(C);
    std::vector<CXCursor> Base = operands(C);
    CXCursor Root = Base.empty() ? clang_getNullCursor() : stripped(Base[0]);
    bool Through = !clang_Cursor_isNull(Root) && isPointerType(Root);
    // The loop moves towards the root and leaves the member nearest to it: for "s.a.b", Member
    // starts as "b" and ends as "a", with s as Root. Through remembers whether a pointer was
    // crossed on the way, and element needs it when the root is subscripted.
    while (!clang_Cursor_isNull(Root) && kindOf(Root) == CXCursor_MemberRefExpr) {
      Member = spellingOf(Root);
      std::vector<CXCursor> Next = operands(Root);
      Root = Next.empty() ? clang_getNullCursor() : stripped(Next[0]);
      Through = Through || (!clang_Cursor_isNull(Root) && isPointerType(Root));
    }
    if (!clang_Cursor_isNull(Root) && kindOf(Root) == CXCursor_DeclRefExpr) {
      if (VarRef V = variableOf(Root)) {
        Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
        addUse(V, Kind, Op, C, {}, false, Member);
        return;
      }
    }
    // Handles roots such as "s[i]" and "*p". For "p[i]->x" Through is true, because p[i] is itself
    // a pointer; for "p[i].x" it is false.
    if (!clang_Cursor_isNull(Root) && element(Root, Kind, Op, Member, Through))
      return;
    // The root has no variable to name, as in "f().x = 1". The write is charged to the variables
    // found inside it, and the walk below then records what the base expression reads.
    if (Kind != UseKind::Read && !clang_Cursor_isNull(Root))
      unknownWrite(Root);
    for (CXCursor B : Base)
      expression(B);
    return;
  }
  default:
    // A write through anything else (a call's result, a conditional): the
    // variables inside may be the ones written.
    if (Kind != UseKind::Read)
      unknownWrite(C);
    break;
  }
  expression(C);
}

// Whether an expression of this type can be subscripted: a pointer or an array.
static bool isAddressType(CXCursor C) {
  CXTypeKind K = clang_getCanonicalType(clang_getCursorType(C)).kind;
  return K == CXType_Pointer || K == CXType_ConstantArray || K == CXType_IncompleteArray ||
         K == CXType_VariableArray || K == CXType_DependentSizedArray;
}

// Pointer arithmetic "p + e", "e + p", "p - e" (nested): the base pointer
// and the integer terms with their signs.
static CXCursor pointerBase(CXCursor E, std::vector<std::pair<CXCursor, char>> &Terms) {
  E = stripped(E);
  if (clang_getCursorKind(E) != CXCursor_BinaryOperator)
    return E;
  CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(E);
  if (B != CXBinaryOperator_Add && B != CXBinaryOperator_Sub)
    return E;
  std::vector<CXCursor> Sides = operands(E);
  if (Sides.size() != 2)
    return E;
  bool Left = isAddressType(Sides[0]), Right = isAddressType(Sides[1]);
  // Exactly one side must be an address, and it may not be the one subtracted. For "p - q" or
  // plain integer arithmetic the whole expression is returned as the base, with no terms added.
  if (Left == Right || (Right && B == CXBinaryOperator_Sub))
    return E;
  // The recursion comes before the push, so the terms appear from the innermost outwards: "p + i -
  // 1" gives the base p with the terms +i and -1.
  CXCursor Base = pointerBase(Left ? Sides[0] : Sides[1], Terms);
  Terms.push_back({Left ? Sides[1] : Sides[0], B == CXBinaryOperator_Sub ? '-' : '+'});
  return Base;
}

// Returns false before it has recorded anything, so the caller may handle the expression in
// another way. A true result means that the access and the reads in its subscripts have all been
// recorded. ThroughElement says that the caller reached a member through a pointer taken from this
// element.
bool FunctionBuilder::element(CXCursor C, UseKind Kind, char Op, std::string Member,
                              bool ThroughElement) {
  // a[i][j] is (a[i])[j]: collect the subscripts from the outside in. A
  // dereference is one more subscript: *p is p[0], *(p + e) is p[e],
  // (*B)[i] is B[0][i].
  struct Subscript {
    std::vector<std::pair<CXCursor, char>> Terms; // none: the subscript 0
  };
  std::vector<Subscript> Subscripts;
  // The subscripts collected when the first base that is a pointer taken
  // from an element was met (the innermost such pointer).
  std::optional<size_t> AfterPointer;
  CXCursor Root = C;
  for (;;) {
    Root = stripped(Root);
    if (kindOf(Root) == CXCursor_ArraySubscriptExpr) {
      std::vector<CXCursor> Sides = operands(Root);
      if (Sides.size() != 2)
        return false;
      // C also allows "i[a]", so the types decide which side is the array and which the index.
      bool IndexFirst = !isAddressType(Sides[0]) && isAddressType(Sides[1]);
      // The walk meets the last subscript first, so inserting at the front restores source order:
      // "a[i][j]" yields j, then i, and is stored as i, j.
      Subscripts.insert(Subscripts.begin(), Subscript{{{IndexFirst ? Sides[0] : Sides[1], '+'}}});
      Root = IndexFirst ? Sides[1] : Sides[0];
      // With "int **p" and "p[i][j]", the base p[i] is a pointer element and is met after one
      // subscript has been collected. For a true two-dimensional array a[i] has array type, and
      // AfterPointer stays empty.
      if (!AfterPointer && isPointerElement(Root))
        AfterPointer = Subscripts.size();
      continue;
    }
    if (kindOf(Root) == CXCursor_UnaryOperator &&
        clang_getCursorUnaryOperatorKind(Root) == CXUnaryOperator_Deref) {
      std::vector<CXCursor> Sides = operands(Root);
      if (Sides.size() != 1)
        return false;
      Subscript S;
      Root = pointerBase(Sides[0], S.Terms);
      Subscripts.insert(Subscripts.begin(), std::move(S));
      if (!AfterPointer && isPointerElement(Root))
        AfterPointer = Subscripts.size();
      continue;
    }
    break;
  }
  if (Subscripts.empty())
    return false;
  // Counts the leading subscripts that select a pointer rather than the final data. "p[i][j]" over
  // "int **p" gives 2 - 1 = 1, a plain array gives 0, and ThroughElement makes all of them count.
  unsigned PointerSubscripts =
      ThroughElement ? Subscripts.size()
      : AfterPointer ? static_cast<unsigned>(Subscripts.size() - *AfterPointer)
                     : 0;
  VarRef V;
  if (kindOf(Root) == CXCursor_DeclRefExpr)
    V = variableOf(Root);
  else if (kindOf(Root) == CXCursor_MemberRefExpr && (V = variableOf(Root))) {
  } else if (kindOf(Root) == CXCursor_MemberRefExpr) {
    std::vector<CXCursor> Base = operands(Root);
    CXCursor B = Base.empty() ? clang_getNullCursor() : stripped(Base[0]);
    if (!clang_Cursor_isNull(B) && kindOf(B) == CXCursor_DeclRefExpr) {
      V = variableOf(B);
      // s.a[i]: the member comes before the subscripts.
      Member = spellingOf(Root);
    }
  }
  // No variable can be named, as for "f()[i]". The root and the subscripts are still walked for
  // their reads, and the access counts as handled.
  if (!V) {
    if (Kind != UseKind::Read)
      unknownWrite(Root);
    expression(Root);
    for (const Subscript &S : Subscripts)
      for (auto &[T, Sign] : S.Terms)
        expression(T);
    return true;
  }
  std::vector<AffineForm> Forms;
  for (const Subscript &S : Subscripts) {
    AffineForm Sum;
    for (auto &[T, Sign] : S.Terms) {
      // The subscript's own reads are recorded first, so in "a[idx[i]]" the uses of i and idx
      // precede that of a.
      expression(T);
      AffineForm Term = affine(T);
      if (Sum.Text.empty() && Sign == '+') {
        Sum = Term;
        continue;
      }
      // The text is built by hand from the old Sum.Text, so it must be taken before combine
      // changes Sum. For "*(p - 1)" there is no earlier term: the text becomes "0-1" and the form
      // is zero minus 1. For "*(p + i - 1)" it is "i-1".
      std::string Text = (Sum.Text.empty() ? "0" : Sum.Text) + Sign + Term.Text;
      Sum.combine(AffineForm(Sum), Sign, Term);
      Sum.Text = Text;
    }
    // A dereference without terms, "*p", is subscript 0.
    if (Sum.Text.empty())
      Sum.Text = "0";
    Forms.push_back(std::move(Sum));
  }
  Current->Ops.MemOps += Kind == UseKind::Update ? 2 : 1;
  addUse(V, Kind, Op, C, std::move(Forms), true, std::move(Member));
  // PointerSubscripts is no parameter of addUse, so it is set on the use just appended; no other
  // use may be added in between.
  Current->mutableUses().back().PointerSubscripts = PointerSubscripts;
  return true;
}

// A write through an expression the model cannot name (a member of a
// call's result, a conditional pointer): every variable inside may be the
// one written, so each is used in a way no loop can parallelise.
void FunctionBuilder::unknownWrite(CXCursor Target) {
  struct Finder {
    static CXChildVisitResult visit(CXCursor K, CXCursor, CXClientData D) {
      if (clang_getCursorKind(K) == CXCursor_DeclRefExpr)
        static_cast<std::vector<CXCursor> *>(D)->push_back(K);
      return CXChildVisit_Recurse;
    }
  };
  std::vector<CXCursor> Refs;
  // clang_visitChildren does not visit the cursor it starts from, so a target that is itself a
  // variable reference has to be added here.
  if (kindOf(Target) == CXCursor_DeclRefExpr)
    Refs.push_back(Target);
  clang_visitChildren(Target, Finder::visit, &Refs);
  bool Named = false;
  for (CXCursor R : Refs)
    if (VarRef V = variableOf(R)) {
      addUse(V, UseKind::Update, '?', R, {}, false, {}, true);
      Named = true;
    }
  // With no variable to blame, the whole scope is marked as it would be for a call with unknown
  // effects.
  if (!Named)
    Current->HasUnknownCalls = true;
}

// Tries an update in place first, then the fmax and fmin forms, and otherwise records a read of
// the right side followed by a write. Recognising the update matters because a separate read and
// write would hide its operator.
void FunctionBuilder::assignment(CXCursor C) {
  std::vector<CXCursor> Sides = operands(C);
  if (Sides.size() != 2)
    return;
  // x = x op e and x = e op x (for commutative op) update x in place.
  CXCursor R = stripped(Sides[1]);
  if (kindOf(R) == CXCursor_BinaryOperator) {
    CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(R);
    char Op = updateOperator(B);
    std::vector<CXCursor> Terms = operands(R);
    std::string Target = compact(textOf(Sides[0]));
    // Division in this form is not treated as an update, so "x = x / e" becomes a read and a
    // write, whereas "x /= e" is recorded with '/'.
    if (Op != '?' && Op != '/' && Terms.size() == 2 && !Target.empty()) {
      // Self is the index of the operand that repeats the target, or -1. Subtraction allows only
      // the left one: "x = x - a" is an update, "x = a - x" is not.
      int Self = compact(textOf(Terms[0])) == Target ? 0
                 : (Op != '-' && compact(textOf(Terms[1])) == Target) ? 1
                                                                      : -1;
      if (Self >= 0) {
        // Only the other operand is walked, because the update already stands for the target's own
        // read. "s = s + a[i]" yields reads of i and a, one operation, and a '+' update of s.
        expression(Terms[1 - Self]);
        countOperation(R);
        lvalue(Sides[0], UseKind::Update, Op);
        return;
      }
    }
  }
  // x = fmax(x, e) and x = fmin(e, x): max and min updates.
  if (kindOf(R) == CXCursor_CallExpr && clang_Cursor_getNumArguments(R) == 2) {
    CXCursor Callee = clang_getCursorReferenced(R);
    std::string Name = clang_Cursor_isNull(Callee) ? std::string() : spellingOf(Callee);
    // 'M' and 'm' are the codes that minMaxUpdate uses too, so both ways of writing a maximum or
    // minimum give the same update.
    char Op = (Name == "fmax" || Name == "fmaxf" || Name == "fmaxl")   ? 'M'
              : (Name == "fmin" || Name == "fminf" || Name == "fminl") ? 'm'
                                                                       : 0;
    std::string Target = compact(textOf(Sides[0]));
    CXCursor A = clang_Cursor_getArgument(R, 0), B = clang_Cursor_getArgument(R, 1);
    int Self = compact(textOf(A)) == Target ? 0 : compact(textOf(B)) == Target ? 1 : -1;
    if (Op && Self >= 0 && !Target.empty()) {
      expression(Self == 0 ? B : A);
      // This path does not go through call, so the math call and its operation have to be noted
      // here.
      Current->HasMathCalls = true;
      Current->Ops.Flops++;
      lvalue(Sides[0], UseKind::Update, Op);
      return;
    }
  }
  expression(Sides[1]);
  // The target is recorded after the value, which keeps the reads ahead of the write and leaves
  // the write as the last use for recordValue.
  lvalue(Sides[0], UseKind::Write, 0);
  if (kindOf(stripped(Sides[0])) == CXCursor_DeclRefExpr)
    recordValue(Sides[1]);
}

// The affine value of the integer scalar the last use writes.
void FunctionBuilder::recordValue(CXCursor Value) {
  Use &W = Current->mutableUses().back();
  if (W.Kind != UseKind::Write || W.IsElement || !W.Member.empty() ||
      W.Var->Type->Kind != KindScalar || W.Var->Type->Floating)
    return;
  AffineForm F = affine(Value);
  // A value loaded from memory, such as "k = idx[i]", is not kept, even if the rest of the form is
  // valid.
  if (F.Valid && !F.Indirect)
    W.Value = std::move(F);
}

// "if (e > x) x = e;" and its mirrors, with no else: a max or min update
// of the scalar x. Returns false for any other statement.
bool FunctionBuilder::minMaxUpdate(CXCursor If) {
  std::vector<CXCursor> Kids = childrenOf(If);
  // A condition and one branch make two children; an else would add a third.
  if (Kids.size() != 2)
    return false;
  CXCursor Cond = stripped(Kids[0]), Then = Kids[1];
  // Braces around the single assignment are peeled off, however deeply nested; a block with more
  // statements, or none, is refused.
  while (kindOf(Then) == CXCursor_CompoundStmt) {
    std::vector<CXCursor> Body = childrenOf(Then);
    if (Body.size() != 1)
      return false;
    Then = Body[0];
  }
  Then = stripped(Then);
  if (kindOf(Cond) != CXCursor_BinaryOperator || kindOf(Then) != CXCursor_BinaryOperator ||
      clang_getCursorBinaryOperatorKind(Then) != CXBinaryOperator_Assign)
    return false;
  std::vector<CXCursor> Test = operands(Cond), Set = operands(Then);
  if (Test.size() != 2 || Set.size() != 2 || kindOf(stripped(Set[0])) != CXCursor_DeclRefExpr)
    return false;
  VarRef X = variableOf(stripped(Set[0]));
  if (!X || X->Type->Kind != KindScalar)
    return false;
  std::string Target = compact(textOf(Set[0])), Value = compact(textOf(Set[1]));
  std::string Left = compact(textOf(Test[0])), Right = compact(textOf(Test[1]));
  // The condition must compare exactly the target and the assigned value, in either order. "if
  // (a[i] > m) m = b[i];" fails here because the value differs.
  bool XLeft = Left == Target && Right == Value, XRight = Right == Target && Left == Value;
  if (!XLeft && !XRight)
    return false;
  CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(Cond);
  // Together with the side x stands on, the direction picks the code: "a[i] > m" and "m < a[i]"
  // give 'M', while "a[i] < m" and "m > a[i]" give 'm'. Equal and unequal tests are refused.
  bool Greater = B == CXBinaryOperator_GT || B == CXBinaryOperator_GE;
  bool Less = B == CXBinaryOperator_LT || B == CXBinaryOperator_LE;
  if (!Greater && !Less)
    return false;
  // e > x (or x < e) keeps the larger value.
  char Op = (Greater == XRight) ? 'M' : 'm';
  // The value is read twice: it must be free of calls and side effects.
  if (Value.find_first_of("(=") != std::string::npos || Value.find("++") != std::string::npos ||
      Value.find("--") != std::string::npos)
    return false;
  // The condition is not walked on its own: its value is recorded once here, its comparison is the
  // one OtherOps below, and its read of x is part of the update.
  expression(Set[1]);
  Current->HasConditionals = true;
  Current->Ops.OtherOps++;
  lvalue(Set[0], UseKind::Update, Op);
  return true;
}

void FunctionBuilder::compoundAssignment(CXCursor C, char Op) {
  std::vector<CXCursor> Sides = operands(C);
  if (Sides.size() != 2)
    return;
  // The right side is walked before the update, so for "s += a[i]" the reads of i and a have lower
  // order numbers than the update of s.
  expression(Sides[1]);
  countOperation(C);
  lvalue(Sides[0], UseKind::Update, Op);
}

// Notes the callee's effect on the scope, then records the arguments and finally the object of a
// member call. Calls are not followed into the callee, so anything outside the math list marks the
// scope with HasUnknownCalls.
void FunctionBuilder::call(CXCursor C) {
  CXCursor Callee = clang_getCursorReferenced(C);
  std::string Name = clang_Cursor_isNull(Callee) ? std::string() : spellingOf(Callee);
  int NumArgs = clang_Cursor_getNumArguments(C);
  if (clang_Cursor_isNull(Callee) || (kindOf(Callee) != CXCursor_FunctionDecl &&
                                      kindOf(Callee) != CXCursor_CXXMethod &&
                                      kindOf(Callee) != CXCursor_Constructor &&
                                      kindOf(Callee) != CXCursor_FunctionTemplate)) {
    // Only a callee that is a variable, a parameter or unresolved is reported as an indirect call.
    if (kindOf(Callee) == CXCursor_VarDecl || kindOf(Callee) == CXCursor_ParmDecl ||
        clang_Cursor_isNull(Callee))
      unsupported(UnsupportedFeature::IndirectCall, C);
  }
  if (Name == "setjmp" || Name == "longjmp" || Name == "_setjmp" || Name == "sigsetjmp")
    unsupported(UnsupportedFeature::SetjmpLongjmp, C);
  else if (!Name.empty() && Name == FunctionName)
    unsupported(UnsupportedFeature::Recursion, C);
  // A math function costs one floating-point operation and does not mark the scope as having
  // unknown calls.
  bool Math = isMathFunction(Name);
  if (Math) {
    Current->HasMathCalls = true;
    Current->Ops.Flops++;
  } else {
    Current->HasUnknownCalls = true;
  }
  for (int I = 0; I < NumArgs; ++I) {
    CXCursor Arg = clang_Cursor_getArgument(C, static_cast<unsigned>(I));
    CXCursor S = stripped(Arg);
    if (kindOf(S) == CXCursor_DeclRefExpr) {
      if (VarRef V = variableOf(S)) {
        // The callee can write through an array or other non-scalar it is given, so the argument
        // becomes an unknown update that escapes. In "f(a, n)" with an array a and a scalar n, a
        // is updated with '?' and n is only read. Math functions merely read such arguments.
        bool Whole = V->Type->Kind != KindScalar;
        if (Whole && !Math)
          addUse(V, UseKind::Update, '?', S, {}, false, {}, true);
        else
          addUse(V, UseKind::Read, 0, S);
        continue;
      }
    }
    expression(Arg);
  }
  // A member call's object, a callee expression: whatever else is inside.
  std::vector<CXCursor> Kids = operands(C);
  // More operands than arguments means that the first one is the callee expression. A plain
  // function name needs no use, but "obj.f" is walked so that obj is recorded. NumArgs is tested
  // first, as a negative count would turn into a huge unsigned number.
  if (!Kids.empty() && NumArgs >= 0 && Kids.size() > static_cast<size_t>(NumArgs)) {
    CXCursor Head = stripped(Kids.front());
    if (kindOf(Head) != CXCursor_DeclRefExpr)
      expression(Kids.front());
  }
}

// The text of a loop bound. A bound written through macros has no text of
// its own in the file: it is spelt from its expansion when that is affine.
std::string FunctionBuilder::boundText(const AffineForm &F) {
  if (!F.Text.empty() || !F.Valid)
    return F.Text;
  std::vector<std::pair<std::string, long long>> Terms;
  for (auto &[V, K] : F.Coefficients)
    Terms.push_back({V->Name, K});
  // Coefficients is keyed by pointer, whose order can change from run to run; sorting by name
  // keeps the text stable.
  std::sort(Terms.begin(), Terms.end());
  return linearText(Terms, F.Constant);
}

// Rewrites an integer expression as a constant plus variables with coefficients: "n - 1" is n with
// coefficient 1 and the constant -1. Valid is false when that fails, and Indirect tells that a
// value read from memory is involved. No uses are recorded, so it can be called alongside
// expression on the same cursor without counting anything twice.
AffineForm FunctionBuilder::affine(CXCursor C) {
  C = stripped(C);
  AffineForm F;
  F.Text = compact(textOf(C));
  switch (kindOf(C)) {
  case CXCursor_IntegerLiteral: {
    CXEvalResult R = clang_Cursor_Evaluate(C);
    if (R && clang_EvalResult_getKind(R) == CXEval_Int)
      F.Constant = clang_EvalResult_getAsLongLong(R);
    else
      F.Valid = false;
    // The evaluation result belongs to the caller and must be released whether or not it held an
    // integer.
    if (R)
      clang_EvalResult_dispose(R);
    return F;
  }
  case CXCursor_DeclRefExpr: {
    VarRef V = variableOf(C);
    // variableOf gives null for an enumerator, which is then evaluated to its number. An integer
    // scalar variable skips this branch and stays symbolic.
    if (!V || V->Type->Kind != KindScalar || V->Type->Floating) {
      // An enumerator or a constant is a number.
      CXEvalResult R = clang_Cursor_Evaluate(C);
      if (R && clang_EvalResult_getKind(R) == CXEval_Int)
        F.Constant = clang_EvalResult_getAsLongLong(R);
      else
        F.Valid = false;
      if (R)
        clang_EvalResult_dispose(R);
      return F;
    }
    F.Coefficients[V.get()] = 1;
    return F;
  }
  case CXCursor_BinaryOperator: {
    std::vector<CXCursor> Sides = operands(C);
    if (Sides.size() != 2)
      break;
    CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(C);
    // Operators other than these three are passed to combine as 0.
    char Op = B == CXBinaryOperator_Add   ? '+'
              : B == CXBinaryOperator_Sub ? '-'
              : B == CXBinaryOperator_Mul ? '*'
                                          : 0;
    F.combine(affine(Sides[0]), Op, affine(Sides[1]));
    return F;
  }
  case CXCursor_UnaryOperator: {
    std::vector<CXCursor> Sides = operands(C);
    CXUnaryOperatorKind U = clang_getCursorUnaryOperatorKind(C);
    if (Sides.size() == 1 && (U == CXUnaryOperator_Minus || U == CXUnaryOperator_Plus)) {
      AffineForm Inner = affine(Sides[0]);
      if (U == CXUnaryOperator_Minus) {
        // The sign applies to the constant and to each coefficient: "-(i - 3)" becomes i with
        // coefficient -1 and the constant 3. The text stays that of the whole expression, minus
        // sign included.
        Inner.Constant = -Inner.Constant;
        for (auto &[V, K] : Inner.Coefficients)
          K = -K;
      }
      Inner.Text = F.Text;
      return Inner;
    }
    F.Valid = false;
    // "*p" depends on memory, unlike other unary operators such as "~", which only make the form
    // invalid.
    F.Indirect = U == CXUnaryOperator_Deref;
    return F;
  }
  case CXCursor_ArraySubscriptExpr:
  case CXCursor_MemberRefExpr:
    F.Valid = false;
    F.Indirect = true;
    return F;
  case CXCursor_UnaryExpr: {
    // sizeof and alignof of a type or an object of fixed size: a number.
    CXEvalResult R = clang_Cursor_Evaluate(C);
    // An operand whose size is not a compile-time constant gives no integer here and falls through
    // to the non-affine case.
    bool Number = R && clang_EvalResult_getKind(R) == CXEval_Int;
    if (Number)
      F.Constant = clang_EvalResult_getAsLongLong(R);
    if (R)
      clang_EvalResult_dispose(R);
    if (Number)
      return F;
    break;
  }
  default:
    break;
  }
  F.Valid = false;
  // Not affine; an array read anywhere inside makes it an indirection.
  struct Finder {
    static CXChildVisitResult visit(CXCursor K, CXCursor, CXClientData D) {
      CXCursorKind Kind = clang_getCursorKind(K);
      if (Kind == CXCursor_ArraySubscriptExpr ||
          (Kind == CXCursor_UnaryOperator &&
           clang_getCursorUnaryOperatorKind(K) == CXUnaryOperator_Deref)) {
        *static_cast<bool *>(D) = true;
        // One hit settles the flag, so the search stops there; otherwise it descends into calls
        // and their arguments too, which makes "f(a[i])" an indirection.
        return CXChildVisit_Break;
      }
      return CXChildVisit_Recurse;
    }
  };
  clang_visitChildren(C, Finder::visit, &F.Indirect);
  return F;
}

} // namespace zq
