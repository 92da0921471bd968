// Checks of C and C++ expressions on the libclang tree. Each one looks at
// the types libclang gives the expressions (implicit conversions are the
// unexposed expressions between an operand and its operator) and at the
// library functions the calls resolve to; none reads the text.
#include "checks/CExpressionChecks.h"

#include "checks/Detectors.h"
#include "frontend/c/ClangExpressions.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

namespace zq {

namespace {

/// Whether C may end an iteration of the loop whose body holds it, or jump
/// within the body: a continue, break, return, goto or label of its own (a
/// continue or break of a nested loop, a break of a switch, are theirs).
bool leavesIteration(CXCursor C, bool InLoop = false, bool InSwitch = false) {
  CXCursorKind K = kindOf(C);
  if (K == CXCursor_ReturnStmt || K == CXCursor_GotoStmt || K == CXCursor_IndirectGotoStmt ||
      K == CXCursor_LabelStmt || (K == CXCursor_ContinueStmt && !InLoop) ||
      (K == CXCursor_BreakStmt && !InLoop && !InSwitch))
    return true;
  bool Loop = K == CXCursor_ForStmt || K == CXCursor_WhileStmt || K == CXCursor_DoStmt ||
              K == CXCursor_CXXForRangeStmt;
  for (CXCursor Kid : childrenOf(C))
    if (leavesIteration(Kid, InLoop || Loop, InSwitch || K == CXCursor_SwitchStmt))
      return true;
  return false;
}

class ExpressionWalker {
public:
  ExpressionWalker(ClangSource &Src, CheckCollector &Out, const ZQOpaqueFunction *Function)
      : Src(Src), Out(Out), Function(Function) {}

  void run(CXCursor Body) {
    collectAddressTaken(Body);
    walk(Body, clang_getNullCursor());
  }

private:
  std::string text(CXCursor C) { return std::string(Src.text(clang_getCursorExtent(C))); }
  static bool written(CXCursor C) { return ClangSource::isWritten(clang_getCursorExtent(C)); }
  ZQOpaquePosition at(CXCursor C) { return Src.position(clang_getCursorLocation(C)); }

  /// An operand as it reads inside a larger expression: in parentheses
  /// unless it is a name, an element, a member, a call or a literal.
  std::string operandText(CXCursor C) {
    CXCursor U = unconverted(C);
    switch (kindOf(U)) {
    case CXCursor_DeclRefExpr:
    case CXCursor_ArraySubscriptExpr:
    case CXCursor_MemberRefExpr:
    case CXCursor_CallExpr:
    case CXCursor_IntegerLiteral:
    case CXCursor_FloatingLiteral:
    case CXCursor_ParenExpr:
      return text(U);
    default:
      return "(" + text(U) + ")";
    }
  }

  // One check of a kind per place: a macro's expansion may hold an
  // expression twice, at one position of the source.
  // Null when the place has one already.
  ZQOpaqueCheck *report(ZQCheckID Id, CXCursor Where, std::string Suggestion) {
    ZQOpaquePosition P = at(Where);
    if (!Reported.insert({Id, P.FileOffset, P.FilePath.value_or(std::string())}).second)
      return nullptr;
    ZQOpaqueCheck &C = Out.functionCheck(Id, P);
    C.Suggestion = std::move(Suggestion);
    if (Function) {
      C.Context.ProcedureName = Function->Name;
      C.Context.Procedure = Function->Position;
    }
    if (!Loops.empty())
      C.Context.OuterLoop = C.Context.InnerLoop = at(Loops.back());
    return &C;
  }

  void collectAddressTaken(CXCursor C) {
    if (unaryKind(C) == CXUnaryOperator_AddrOf)
      markNames(C, AddressTaken);
    for (CXCursor K : childrenOf(C))
      collectAddressTaken(K);
  }

  /// Every variable named under C.
  void markNames(CXCursor C, std::set<unsigned> &Into) {
    if (kindOf(C) == CXCursor_DeclRefExpr)
      Into.insert(declKey(clang_getCursorReferenced(C)));
    for (CXCursor K : childrenOf(C))
      markNames(K, Into);
  }

  static std::pair<unsigned, unsigned> extentKey(CXCursor C) {
    CXSourceRange R = clang_getCursorExtent(C);
    return {ClangSource::offsetOf(clang_getRangeStart(R)), ClangSource::offsetOf(clang_getRangeEnd(R))};
  }

  static unsigned declKey(CXCursor Decl) {
    return ClangSource::offsetOf(clang_getCursorLocation(Decl)) + 1;
  }

  /// The variables a loop assigns, increments or takes the address of.
  const std::set<unsigned> &writtenIn(CXCursor Loop) {
    unsigned Key = ClangSource::offsetOf(clang_getCursorLocation(Loop));
    auto [It, New] = Written.try_emplace(Key);
    if (New)
      collectWrites(Loop, It->second);
    return It->second;
  }

  void collectWrites(CXCursor C, std::set<unsigned> &Into) {
    CXBinaryOperatorKind B = binaryKind(C);
    CXUnaryOperatorKind U = unaryKind(C);
    if (B == CXBinaryOperator_Assign || kindOf(C) == CXCursor_CompoundAssignOperator) {
      std::vector<CXCursor> K = operands(C);
      if (!K.empty())
        if (CXCursor V = namedVariable(K.front()); !clang_Cursor_isNull(V))
          Into.insert(declKey(V));
    } else if (isIncrement(U)) {
      std::vector<CXCursor> K = operands(C);
      if (!K.empty())
        if (CXCursor V = namedVariable(K.front()); !clang_Cursor_isNull(V))
          Into.insert(declKey(V));
    } else if (U == CXUnaryOperator_AddrOf) {
      markNames(C, Into);
    } else if (kindOf(C) == CXCursor_DeclStmt) {
      markDeclared(C, Into);
    }
    for (CXCursor K : childrenOf(C))
      collectWrites(K, Into);
  }

  void markDeclared(CXCursor Stmt, std::set<unsigned> &Into) {
    for (CXCursor D : childrenOf(Stmt))
      if (kindOf(D) == CXCursor_VarDecl)
        Into.insert(declKey(D));
  }

  void walk(CXCursor C, CXCursor Parent) {
    CXCursorKind K = kindOf(C);
    bool IsLoop = isLoopStatement(C);
    if (IsLoop)
      Loops.push_back(C);
    if (clang_isExpression(K))
      expression(C, Parent);
    if (IsLoop)
      loopStatements(C);
    Ancestors.push_back(C);
    for (CXCursor Kid : childrenOf(C))
      walk(Kid, C);
    Ancestors.pop_back();
    if (IsLoop)
      Loops.pop_back();
  }

  // Whether the double value of the expression being walked ends as a
  // float: through parentheses and double arithmetic, an implicit
  // conversion to float takes it.
  bool endsAsFloat() const {
    for (auto It = Ancestors.rbegin(); It != Ancestors.rend(); ++It) {
      CXCursor A = *It;
      if (kindOf(A) == CXCursor_ParenExpr)
        continue;
      CXBinaryOperatorKind B = binaryKind(A);
      if (floatRank(A) == 2 && (B == CXBinaryOperator_Add || B == CXBinaryOperator_Sub ||
                                B == CXBinaryOperator_Mul || B == CXBinaryOperator_Div))
        continue;
      return isImplicitConversion(A) && floatRank(A) == 1;
    }
    return false;
  }

  void expression(CXCursor C, CXCursor Parent) {
    if (kindOf(C) == CXCursor_CallExpr) {
      std::string Callee = libraryCallee(C);
      if (!Callee.empty()) {
        powCall(C, Callee);
        higherPrecisionCall(C, Callee, Parent);
        precisionLoss(C, Callee);
      }
      return;
    }
    switch (binaryKind(C)) {
    case CXBinaryOperator_Add:
    case CXBinaryOperator_Sub:
    case CXBinaryOperator_AddAssign:
    case CXBinaryOperator_SubAssign:
      multiplyAdd(C);
      floatingConstant(C);
      return;
    case CXBinaryOperator_Div:
    case CXBinaryOperator_DivAssign:
      reciprocal(C);
      twoDivisions(C);
      floatingConstant(C);
      return;
    case CXBinaryOperator_Mul:
    case CXBinaryOperator_MulAssign:
      floatingConstant(C);
      return;
    default:
      break;
    }
    if (unaryKind(C) == CXUnaryOperator_Deref)
      pointerNotation(C);
  }

  // pow(x, n) with a small integer or half-integer constant n, in a loop.
  void powCall(CXCursor Call, const std::string &Callee) {
    auto [Rank, Base] = mathFunction(Callee);
    if (Base != "pow" || Loops.empty() || clang_Cursor_getNumArguments(Call) != 2)
      return;
    CXCursor X = clang_Cursor_getArgument(Call, 0);
    std::optional<double> N = constantValue(clang_Cursor_getArgument(Call, 1));
    if (!N || hasSideEffects(X))
      return;
    std::string B = operandText(X);
    std::string Sqrt = withSuffix("sqrt", Rank) + "(" + text(unconverted(X)) + ")";
    std::string One = Rank == 1 ? "1.0f" : "1.0";
    std::string Replacement;
    double Whole = std::floor(std::fabs(*N));
    bool Half = std::fabs(*N) - Whole == 0.5;
    if ((std::fabs(*N) != Whole && !Half) || Whole > 4 || (!Half && Whole < 2 && *N > 0) ||
        *N == 0 || (Half && Whole > 1))
      return;
    for (int I = 0; I < static_cast<int>(Whole); ++I)
      Replacement += (I ? " * " : "") + B;
    if (Half)
      Replacement += (Replacement.empty() ? "" : " * ") + Sqrt;
    if (*N < 0) {
      bool Single = Whole + (Half ? 1 : 0) == 1;
      Replacement = One + " / " + (Single ? Replacement : "(" + Replacement + ")");
    }
    report(CheckPow, Call,
           "Replace '" + text(Call) + "' with '" + Replacement + "'" +
               (Half ? "" : ": an integer power is a few multiplications"));
  }

  // sin(x) with float arguments whose result becomes a float.
  void higherPrecisionCall(CXCursor Call, const std::string &Callee, CXCursor Parent) {
    auto [Rank, Base] = mathFunction(Callee);
    unsigned N = clang_Cursor_getNumArguments(Call);
    if (Rank < 2 || N == 0 || floatRank(Call) != Rank)
      return;
    for (unsigned I = 0; I < N; ++I) {
      CXCursor A = clang_Cursor_getArgument(Call, I);
      if (!isImplicitConversion(A) || floatRank(unconverted(A)) >= Rank ||
          floatRank(unconverted(A)) == 0)
        return;
    }
    // The result must be narrowed again: the call only pays for precision
    // nobody keeps.
    if (clang_Cursor_isNull(Parent) || !isImplicitConversion(Parent) ||
        floatRank(Parent) == 0 || floatRank(Parent) >= Rank)
      return;
    int Needed = floatRank(Parent);
    std::string Better = withSuffix(Base, Needed);
    report(CheckHigherPrecisionMath, Call,
           "Call '" + Better + "' instead of '" + Callee + "': its arguments and its result are " +
               rankName(Needed));
  }

  // sinf(d) with a double d, abs(x) with a floating x.
  void precisionLoss(CXCursor Call, const std::string &Callee) {
    auto [Rank, Base] = mathFunction(Callee);
    bool IntegerAbs = Callee == "abs" || Callee == "labs" || Callee == "llabs";
    if (!Rank && !IntegerAbs)
      return;
    for (unsigned I = 0, N = clang_Cursor_getNumArguments(Call); I < N; ++I) {
      CXCursor A = clang_Cursor_getArgument(Call, I);
      CXCursor Written = unconverted(A);
      int From = floatRank(Written), To = floatRank(A);
      if (!isImplicitConversion(A) || From == 0 || (To != 0 && To >= From))
        continue;
      if (To == 0 && !IntegerAbs)
        continue;
      std::string Better = IntegerAbs ? withSuffix("fabs", From) : withSuffix(Base, From);
      report(CheckMathPrecisionLoss, Call,
             "'" + Callee + "' converts '" + text(Written) + "' (" + rankName(From) + ") to " +
                 rankName(To) + ": call '" + Better + "' instead");
      return;
    }
  }

  // x * 2.0 with a float x: the constant makes the operation double.
  void floatingConstant(CXCursor Op) {
    std::vector<CXCursor> K = operands(Op);
    if (K.size() != 2)
      return;
    bool Compound = kindOf(Op) == CXCursor_CompoundAssignOperator;
    for (int Side = 0; Side < 2; ++Side) {
      CXCursor Lit = unparen(K[Side]);
      if (kindOf(Lit) == CXCursor_UnaryOperator && unaryKind(Lit) == CXUnaryOperator_Minus)
        Lit = unparen(operands(Lit).empty() ? Lit : operands(Lit).front());
      if (kindOf(Lit) != CXCursor_FloatingLiteral || floatRank(Lit) != 2)
        continue;
      CXCursor Other = K[1 - Side];
      // Only where the result goes back to float is the constant's precision
      // lost anyway: a double result keeps what the double constant gives.
      bool Widened = Compound ? Side == 1 && floatRank(unconverted(Other)) == 1
                              : isImplicitConversion(Other) && floatRank(Other) == 2 &&
                                    floatRank(unconverted(Other)) == 1 && endsAsFloat();
      if (!Widened)
        continue;
      std::string Literal = text(Lit);
      report(CheckFloatingConstantConversion, Op,
             "Write '" + Literal + "f' instead of '" + Literal + "': the double constant makes '" +
                 text(unconverted(Other)) + "' (float) be converted to double and back");
      return;
    }
  }

  // a / d in a loop that does not change d.
  void reciprocal(CXCursor Div) {
    if (Loops.empty() || floatRank(Div) == 0)
      return;
    std::vector<CXCursor> K = operands(Div);
    if (K.size() != 2)
      return;
    CXCursor D = namedVariable(K[1]);
    if (clang_Cursor_isNull(D) || !isAutomatic(D) || AddressTaken.count(declKey(D)))
      return;
    if (writtenIn(Loops.back()).count(declKey(D)))
      return;
    std::string Name = spellingOf(D);
    std::string One = floatRank(Div) == 1 ? "1.0f" : "1.0";
    ZQOpaqueCheck *C = report(
        CheckReciprocal, Div,
        "Compute '" + One + " / " + Name + "' once before the loop and multiply by it instead of "
        "dividing by '" + Name + "' in every iteration");
    if (C)
      C->Context.Variable = Src.position(clang_getCursorLocation(D));
  }

  // a / b / c and a / (b / c). A division whose operands are constants
  // (a macro of literals) is folded by the compiler: no second division
  // runs. The replacement is spelt only from operands written in the
  // source; one that a macro's expansion makes up gets the advice alone.
  void twoDivisions(CXCursor Div) {
    if (floatRank(Div) == 0 || kindOf(Div) != CXCursor_BinaryOperator || constantValue(Div))
      return;
    // A division inside a chain already reported (a / b / c / d) is the
    // same place: the chain gets one check, at its outermost division.
    bool Covered = InReportedChain.count(extentKey(Div));
    std::vector<CXCursor> K = operands(Div);
    if (K.size() != 2)
      return;
    CXCursor L = unparen(K[0]), R = unparen(K[1]);
    std::vector<CXCursor> LK = operands(L), RK = operands(R);
    bool Left = binaryKind(L) == CXBinaryOperator_Div && floatRank(L) && LK.size() == 2 &&
                !constantValue(L);
    bool Right = !Left && binaryKind(R) == CXBinaryOperator_Div && floatRank(R) &&
                 RK.size() == 2 && !constantValue(R);
    if (!Left && !Right)
      return;
    InReportedChain.insert(extentKey(Left ? L : R));
    if (Covered)
      return;
    std::vector<CXCursor> Parts = Left ? std::vector<CXCursor>{Div, K[0], LK[0], LK[1], K[1]}
                                       : std::vector<CXCursor>{Div, K[1], K[0], RK[0], RK[1]};
    if (!std::all_of(Parts.begin(), Parts.end(), [&](CXCursor C) { return written(C); })) {
      report(CheckTwoDivisions, Div,
             "Expand the macros of '" + text(Div) + "' and write its two divisions as " +
                 (Left ? "one division by the product of the divisors"
                       : "a multiplication and one division"));
      return;
    }
    if (Left)
      report(CheckTwoDivisions, Div,
             "Replace '" + text(Div) + "' with '" + operandText(LK[0]) + " / (" +
                 operandText(LK[1]) + " * " + operandText(K[1]) + ")'");
    else
      report(CheckTwoDivisions, Div,
             "Replace '" + text(Div) + "' with '" + operandText(K[0]) + " * " +
                 operandText(RK[1]) + " / " + operandText(RK[0]) + "'");
  }

  // a * b + c, c - a * b, s += a * b.
  void multiplyAdd(CXCursor Op) {
    int Rank = floatRank(Op);
    std::vector<CXCursor> K = operands(Op);
    if (!Rank || K.size() != 2)
      return;
    bool Compound = kindOf(Op) == CXCursor_CompoundAssignOperator;
    CXBinaryOperatorKind B = binaryKind(Op);
    bool Minus = B == CXBinaryOperator_Sub || B == CXBinaryOperator_SubAssign;
    auto Product = [&](CXCursor C) {
      C = unparen(C);
      return binaryKind(C) == CXBinaryOperator_Mul && floatRank(C) == Rank &&
             operands(C).size() == 2;
    };
    int Side = Product(K[1]) ? 1 : !Compound && Product(K[0]) ? 0 : -1;
    if (Side < 0)
      return;
    std::vector<CXCursor> M = operands(unparen(K[Side]));
    // Operands that a macro's expansion makes up have no spelling of their
    // own to rewrite with.
    if (!written(Op) || !written(M[0]) || !written(M[1]) || !written(K[1 - Side])) {
      report(CheckFusedMultiplyAdd, Op,
             "Expand the macros of '" + text(Op) +
                 "' and write its multiplication and addition as one call to " +
                 withSuffix("fma", Rank));
      return;
    }
    std::string A = text(M[0]), Bx = text(M[1]), C = text(K[1 - Side]);
    if (Minus && Side == 1)
      A = "-" + operandText(M[0]);
    else if (Minus)
      C = "-" + operandText(K[1]);
    std::string Fma = withSuffix("fma", Rank) + "(" + A + ", " + Bx + ", " + C + ")";
    report(CheckFusedMultiplyAdd, Op,
           "Replace '" + text(Op) + "' with " +
               (Compound ? "'" + text(K[0]) + " = " + Fma + "'" : "'" + Fma + "'"));
  }

  // *(p + i) in a loop.
  void pointerNotation(CXCursor Deref) {
    if (Loops.empty())
      return;
    std::vector<CXCursor> K = operands(Deref);
    if (K.size() != 1)
      return;
    CXCursor Sum = unparen(K[0]);
    std::vector<CXCursor> S = operands(Sum);
    if (binaryKind(Sum) != CXBinaryOperator_Add || S.size() != 2 || !isPointer(clang_getCursorType(Sum)))
      return;
    bool PointerLeft = isPointer(clang_getCursorType(unconverted(S[0]))) ||
                       clang_getCanonicalType(clang_getCursorType(unconverted(S[0]))).kind ==
                           CXType_ConstantArray;
    CXCursor P = PointerLeft ? S[0] : S[1], I = PointerLeft ? S[1] : S[0];
    if (!isInteger(clang_getCursorType(I)))
      return;
    if (!written(Deref) || !written(P) || !written(I)) {
      // Spelt by a macro's expansion: the element cannot be written from
      // the text at this place.
      report(CheckArrayNotation, Deref,
             "Write the dereferenced sum '*(p + i)' that the expansion of '" + text(Deref) +
                 "' holds as an element 'p[i]' in the macro's definition");
      return;
    }
    report(CheckArrayNotation, Deref,
           "Write '" + operandText(P) + "[" + text(unconverted(I)) + "]' instead of '" +
               text(Deref) + "'");
  }

  // p++ or p += k as a statement of a loop body that also dereferences p.
  void loopStatements(CXCursor Loop) {
    std::vector<CXCursor> Kids = childrenOf(Loop);
    if (Kids.empty())
      return;
    std::vector<CXCursor> Steps;
    CXCursor Body = Kids.back();
    if (kindOf(Body) == CXCursor_CompoundStmt) {
      // A step after a statement that may end the iteration runs only on
      // some iterations: no subscript of the counter stands for it.
      for (CXCursor S : childrenOf(Body)) {
        Steps.push_back(S);
        if (leavesIteration(S))
          break;
      }
    } else {
      Steps.push_back(Body);
    }
    if (kindOf(Loop) == CXCursor_ForStmt) {
      ForParts Parts = Src.forParts(Loop);
      if (Parts.Valid && !clang_Cursor_isNull(Parts.Inc)) {
        for (CXCursor E : commaParts(Parts.Inc))
          Steps.push_back(E);
      }
    }
    std::set<unsigned> Reported;
    for (CXCursor S : Steps) {
      CXCursor V = pointerStep(S);
      if (clang_Cursor_isNull(V) || !Reported.insert(declKey(V)).second)
        continue;
      std::vector<CXCursor> Derefs;
      dereferences(Body, declKey(V), Derefs);
      if (Derefs.empty())
        continue;
      std::string Name = spellingOf(V);
      ZQOpaqueCheck *C = report(CheckPointerIncrement, S,
                                "Access '" + Name + "' with a subscript of the loop's counter "
                                "instead of incrementing it in every iteration");
      if (!C)
        continue;
      C->Context.Variable = Src.position(clang_getCursorLocation(V));
      ZQOpaqueCheckRelatedCode Related;
      Related.Subtitle = "Accesses through '" + Name + "'";
      for (CXCursor D : Derefs)
        Related.Items.push_back({at(D), text(D)});
      C->mutableRelated().push_back(std::move(Related));
    }
  }

  /// The pointer variable a statement steps by ++, --, += or -=.
  CXCursor pointerStep(CXCursor S) {
    S = unparen(S);
    CXUnaryOperatorKind U = unaryKind(S);
    CXBinaryOperatorKind B = binaryKind(S);
    bool Step = isIncrement(U) || B == CXBinaryOperator_AddAssign || B == CXBinaryOperator_SubAssign;
    std::vector<CXCursor> K = operands(S);
    if (!Step || K.empty())
      return clang_getNullCursor();
    CXCursor V = namedVariable(K.front());
    if (clang_Cursor_isNull(V) || !isAutomatic(V) || !isPointer(clang_getCursorType(V)))
      return clang_getNullCursor();
    if (K.size() == 2 && !constantValue(K[1]))
      return clang_getNullCursor();
    return V;
  }

  /// The dereferences of the variable with the given key: *p, p[k], p->m.
  void dereferences(CXCursor C, unsigned Key, std::vector<CXCursor> &Out) {
    auto Names = [&](CXCursor E) {
      CXCursor V = namedVariable(E);
      return !clang_Cursor_isNull(V) && declKey(V) == Key;
    };
    std::vector<CXCursor> K = operands(C);
    if ((unaryKind(C) == CXUnaryOperator_Deref && K.size() == 1 && Names(K[0])) ||
        (kindOf(C) == CXCursor_ArraySubscriptExpr && !K.empty() && Names(K[0]))) {
      Out.push_back(C);
      return;
    }
    for (CXCursor Kid : childrenOf(C))
      dereferences(Kid, Key, Out);
  }

  ClangSource &Src;
  CheckCollector &Out;
  const ZQOpaqueFunction *Function;
  std::vector<CXCursor> Loops; // open loops, outermost first
  std::vector<CXCursor> Ancestors; // of the cursor being walked, outermost first
  std::set<unsigned> AddressTaken;
  std::map<unsigned, std::set<unsigned>> Written;
  std::set<std::tuple<ZQCheckID, uint64_t, std::string>> Reported; // (check, offset, file)
  std::set<std::pair<unsigned, unsigned>> InReportedChain; // inner divisions of reported chains
};

} // namespace

const std::vector<std::pair<CXCursor, CXCursor>> &mainFileDefinitions(ClangSource &Src,
                                                                       const TranslationUnit &Unit) {
  return Src.definitionsIn(Unit.Path);
}

const ZQOpaqueFunction *modelOf(CXCursor Definition, ClangSource &Src,
                                const TranslationUnit &Unit) {
  ZQOpaquePosition At = Src.position(clang_getCursorLocation(Definition));
  return Src.functionModelAt(Unit, At);
}

std::vector<UnitCheck>
checkDefinitions(ClangSource &Src, const TranslationUnit &Unit,
                 const std::function<void(CXCursor, CXCursor, CheckCollector &)> &Run) {
  CheckCollector Out(Unit);
  for (auto [F, Body] : mainFileDefinitions(Src, Unit)) {
    std::vector<UnitCheck> Kept = Out.take();
    try {
      Run(F, Body, Out);
    } catch (...) {
      Out.take(); // code the walk does not follow: nothing for this function
    }
    std::vector<UnitCheck> New = Out.take();
    Kept.insert(Kept.end(), New.begin(), New.end());
    Out.restore(std::move(Kept));
  }
  return Out.take();
}

std::vector<UnitCheck> detectCExpressionChecks(CXCursor Root, ClangSource &Src,
                                               const TranslationUnit &Unit) {
  return checkDefinitions(Src, Unit, [&](CXCursor F, CXCursor Body, CheckCollector &Out) {
    ExpressionWalker(Src, Out, modelOf(F, Src, Unit)).run(Body);
  });
}

} // namespace zq
