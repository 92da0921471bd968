// The scope tree of a C or C++ function body.
#include "frontend/c/FunctionBuilder.h"

#include "analysis/BoundForm.h"
#include "frontend/c/ClangExpressions.h"
#include "model/MessageId.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zq {

std::string FunctionBuilder::textOf(CXCursor C) {
  return std::string(Src.text(clang_getCursorExtent(C)));
}

// A member of the object a method runs on, written without "this->": the
// field itself stands for the variable.
static bool isImplicitMember(CXCursor Member) {
  // A child that is an expression other than "this" is an explicit object, so "s.count" is refused
  // while "count" and "this->count" pass. Children that are not expressions do not count against
  // the member.
  for (CXCursor K : childrenOf(Member))
    if (clang_isExpression(clang_getCursorKind(K)) &&
        clang_getCursorKind(stripped(K)) != CXCursor_CXXThisExpr)
      return false;
  return clang_getCursorKind(clang_getCursorReferenced(Member)) == CXCursor_FieldDecl;
}

// Gives null for whatever is not a variable, a parameter or an implicit field, for example a
// function name or an enumerator. Callers test for null before they record a use.
VarRef FunctionBuilder::variableOf(CXCursor Ref) {
  if (clang_getCursorKind(Ref) == CXCursor_MemberRefExpr) {
    if (!isImplicitMember(Ref))
      return nullptr;
    return Src.variable(clang_getCursorReferenced(Ref));
  }
  CXCursor Decl = clang_getCursorReferenced(Ref);
  CXCursorKind K = kindOf(Decl);
  if (K != CXCursor_VarDecl && K != CXCursor_ParmDecl)
    return nullptr;
  return Src.variable(Decl);
}

// Appends the use to the scope in Current, so Current must be the right scope before an expression
// is walked. Order follows the walk through the tree, not execution: a loop's condition is
// numbered before its body. The new use is the last of mutableUses(), which element and
// recordValue rely on to complete it.
void FunctionBuilder::addUse(VarRef V, UseKind Kind, char Op, CXCursor Where,
                             std::vector<AffineForm> Subscripts, bool IsElement,
                             std::string Member, bool Escapes) {
  Use U;
  U.Var = std::move(V);
  U.Kind = Kind;
  U.UpdateOp = Op;
  U.Where = Src.position(clang_getCursorLocation(Where));
  U.Subscripts = std::move(Subscripts);
  U.IsElement = IsElement;
  U.Member = std::move(Member);
  U.Escapes = Escapes;
  // Only the innermost guard is kept; 0 means that the use stands under no conditional or loop.
  U.GuardBegin = Guards.empty() ? 0 : Guards.back();
  U.Order = Order++;
  U.Statement = Statement;
  Current->mutableUses().push_back(std::move(U));
}

// Attaches an informational message to the current scope and lets the walk go on, so the uses
// around the construct can still be recorded.
void FunctionBuilder::unsupported(UnsupportedFeature Feature, CXCursor Where) {
  const char *Text = describeUnsupportedFeature(static_cast<int>(Feature));
  Current->Unsupported.push_back(makeMessage(
      SeverityInfo, messageIdOf(Feature),
      std::string("unsupported: ") + (Text ? Text : "construct"),
      Src.position(clang_getCursorLocation(Where))));
}

// A return or a goto may leave every loop that is open at this point, so all of them are marked,
// unlike a break, which ends one.
void FunctionBuilder::earlyExitOfAllLoops() {
  for (ScopeNode *L : Loops)
    L->HasEarlyExit = true;
}

// Creates the body scope, then hands the body to statement, which sends loops to loop and
// expressions to expression. All of them write into the scope Current points to, a raw pointer
// into the tree that F owns. FunctionName has to be set before the walk, because call compares
// callees with it to find recursion.
std::unique_ptr<ZQOpaqueFunction> FunctionBuilder::build(CXCursor Definition, CXCursor Body) {
  auto F = std::make_unique<ZQOpaqueFunction>();
  F->Name = spellingOf(Definition);
  F->Lang = Src.language();
  F->Position = Src.position(clang_getCursorLocation(Definition));
  F->Body = std::make_shared<ScopeNode>();
  CXSourceRange Extent = clang_getCursorExtent(Definition);
  F->Body->Begin = Src.position(clang_getRangeStart(Extent));
  F->Body->End = Src.lastCharacter(Extent);
  F->Body->FunctionName = F->Name;
  F->Body->Lang = Src.language();
  FunctionName = F->Name;
  Current = F->Body.get();
  for (CXCursor Child : childrenOf(Definition))
    if (kindOf(Child) == CXCursor_ParmDecl)
      Current->Declared.push_back(Src.variable(Child));
  statement(Body);
  return F;
}

// Uses recorded while C is walked carry this source offset as their guard. Push and pop must stay
// paired, or later uses would appear to be conditional.
void FunctionBuilder::guarded(CXCursor C, uint64_t GuardOffset) {
  Guards.push_back(GuardOffset);
  statement(C);
  Guards.pop_back();
}

void FunctionBuilder::statement(CXCursor C) {
  CXCursorKind K = kindOf(C);
  // A block gets no number of its own, so in "{ a = 1; b = 2; }" the two assignments are numbered
  // one after the other. The number is not restored after a nested statement: uses take that of
  // the latest statement entered.
  if (K != CXCursor_CompoundStmt)
    Statement = ++Statements;
  if (isLoopStatement(C))
    return loop(C);
  if (clang_isExpression(K))
    return expression(C);
  switch (K) {
  case CXCursor_DeclStmt:
    for (CXCursor D : childrenOf(C))
      if (kindOf(D) == CXCursor_VarDecl)
        declaration(D);
    return;
  case CXCursor_IfStmt:
    // minMaxUpdate records nothing when it returns false, so the ordinary treatment below can
    // start afresh without duplicate uses.
    if (minMaxUpdate(C))
      return;
    [[fallthrough]];
  case CXCursor_SwitchStmt: {
    Current->HasConditionals = true;
    std::vector<CXCursor> Kids = childrenOf(C);
    if (Kids.empty())
      return;
    // The first child is evaluated whichever branch is taken, so it is walked outside the guard.
    // The remaining children, an else branch included, share the offset of the if or switch as
    // their guard.
    statement(Kids.front());
    uint64_t Guard = ClangSource::offsetOf(clang_getCursorLocation(C));
    // The false entry makes a break inside the switch end the switch and leave the enclosing loop
    // unmarked.
    if (K == CXCursor_SwitchStmt)
      Breakables.push_back(false);
    for (size_t I = 1; I < Kids.size(); ++I)
      guarded(Kids[I], Guard);
    if (K == CXCursor_SwitchStmt)
      Breakables.pop_back();
    return;
  }
  case CXCursor_ReturnStmt:
    // The case then leaves the switch rather than the function, so that the returned expression is
    // still walked below.
    earlyExitOfAllLoops();
    break;
  case CXCursor_BreakStmt:
    // A true entry on top means that the innermost breakable construct is a loop, and that loop is
    // Loops.back().
    if (!Breakables.empty() && Breakables.back() && !Loops.empty())
      Loops.back()->HasEarlyExit = true;
    return;
  case CXCursor_GotoStmt:
  case CXCursor_IndirectGotoStmt:
    earlyExitOfAllLoops();
    unsupported(UnsupportedFeature::GotoStatement, C);
    return;
  case CXCursor_AsmStmt:
  case CXCursor_MSAsmStmt:
    earlyExitOfAllLoops();
    unsupported(UnsupportedFeature::InlineAssembly, C);
    return;
  case CXCursor_CXXTryStmt:
    unsupported(UnsupportedFeature::ExceptionHandling, C);
    break;
  default:
    break;
  }
  // Blocks, return values, try bodies and the other kinds without a case of their own are covered
  // by walking their children.
  for (CXCursor Child : childrenOf(C))
    statement(Child);
}

void FunctionBuilder::declaration(CXCursor D) {
  VarRef V = Src.variable(D);
  Current->Declared.push_back(V);
  if (V->Type->Kind == KindDynarray && !V->Type->Extents.empty())
    unsupported(UnsupportedFeature::VariableLengthArray, D);
  std::vector<CXCursor> Init = operands(D);
  if (Init.empty())
    return;
  // The initialiser's reads come before the write, as the data flows. recordValue must directly
  // follow addUse, since it fills in the last recorded use: "int k = i + 1;" gives a read of i,
  // then a write of k whose value is i+1.
  expression(Init.back());
  addUse(V, UseKind::Write, 0, D);
  recordValue(Init.back());
}

// Adds a loop node below the current scope, walks header and body into it, and restores Current at
// the end. A for header goes through forHeader, the only place that can make a loop countable.
void FunctionBuilder::loop(CXCursor C) {
  auto Node = std::make_shared<ScopeNode>();
  Node->IsLoop = true;
  CXSourceRange Extent = clang_getCursorExtent(C);
  Node->Begin = Src.position(clang_getRangeStart(Extent));
  Node->End = Src.lastCharacter(Extent);
  Node->FunctionName = FunctionName;
  Node->Lang = Src.language();
  // Outermost loops have depth 1; a loop inside two open ones has depth 3.
  Node->Depth = static_cast<unsigned>(Loops.size()) + 1;
  Node->Parent = Current->shared_from_this();
  Current->Children.push_back(Node);

  ScopeNode *Parent = Current;
  std::vector<CXCursor> Kids = childrenOf(C);
  CXCursor Body = clang_getNullCursor();
  uint64_t Guard = Node->Begin.FileOffset;
  CXCursorKind K = kindOf(C);
  std::vector<const VarInfo *> BoundVariables;
  if (K == CXCursor_ForStmt) {
    forHeader(C, *Node, Body, BoundVariables);
  } else {
    // while (cond) body; do body while (cond); for (decl : range) body.
    if (Kids.empty())
      return;
    // The body of a do loop is its first child; for while and range-based loops it is the last.
    Body = K == CXCursor_DoStmt ? Kids.front() : Kids.back();
    Current = Node.get();
    Loops.push_back(Node.get());
    Guards.push_back(Guard);
    // The header belongs to the loop node, under the loop's guard. The body is skipped here
    // because it is walked once below, where Breakables also has an entry for this loop.
    for (CXCursor Kid : Kids)
      if (!clang_equalCursors(Kid, Body))
        statement(Kid);
    Guards.pop_back();
    Loops.pop_back();
    Current = Parent;
  }
  Current = Node.get();
  Loops.push_back(Node.get());
  Breakables.push_back(true);
  Guards.push_back(Guard);
  if (!clang_Cursor_isNull(Body))
    statement(Body);
  Guards.pop_back();
  Breakables.pop_back();
  Loops.pop_back();
  Current = Parent;
  // This has to wait until the body has been walked, because it examines the uses recorded there.
  if (Node->Countable)
    keepCountableOnlyIfHeaderRules(*Node, Body, BoundVariables);
}

void FunctionBuilder::keepCountableOnlyIfHeaderRules(
    ScopeNode &Loop, CXCursor Body, const std::vector<const VarInfo *> &BoundVariables) {
  if (clang_Cursor_isNull(Body))
    return;
  CXSourceRange Extent = clang_getCursorExtent(Body);
  uint64_t First = Src.position(clang_getRangeStart(Extent)).FileOffset;
  uint64_t Last = Src.lastCharacter(Extent).FileOffset;
  for (const Use *U : Loop.allUses()) {
    uint64_t At = U->Where.FileOffset;
    // Offsets separate the body from the header, so the "i++" of the header does not disqualify
    // the loop. In "for (i = 0; i < n; i++) n--;" the update of n lies in the body, and the loop
    // loses its countable mark and trip count. A plain read is harmless, but one that escapes
    // counts as a possible change.
    if (At < First || At > Last || (U->Kind == UseKind::Read && !U->Escapes))
      continue;
    const VarInfo *V = U->Var.get();
    if (V == Loop.Induction.get() ||
        std::find(BoundVariables.begin(), BoundVariables.end(), V) != BoundVariables.end()) {
      Loop.Countable = false;
      Loop.TripCount.reset();
      return;
    }
  }
}

// Recognises the counted form in three stages: induction variable and start, step, then bound. A
// stage that fails leaves the loop uncounted, yet the condition and the increment are still walked
// for their uses.
void FunctionBuilder::forHeader(CXCursor C, ScopeNode &Node, CXCursor &Body,
                                std::vector<const VarInfo *> &BoundVariables) {
  ForParts Parts = Src.forParts(C);
  if (clang_Cursor_isNull(Parts.Body))
    return;
  Body = Parts.Body;
  CXCursor Init = Parts.Init, Cond = Parts.Cond, Inc = Parts.Inc;

  // The initialisation runs once, in the enclosing scope.
  VarRef Induction;
  CXCursor LowerExpr = clang_getNullCursor();
  if (!clang_Cursor_isNull(Init)) {
    if (kindOf(Init) == CXCursor_DeclStmt) {
      std::vector<CXCursor> Decls = childrenOf(Init);
      // With "int i = 0, j = 0" there is no single induction variable, so such a loop stays
      // uncounted.
      if (Decls.size() == 1 && kindOf(Decls[0]) == CXCursor_VarDecl) {
        Induction = Src.variable(Decls[0]);
        std::vector<CXCursor> E = operands(Decls[0]);
        if (!E.empty())
          LowerExpr = E.back();
      }
      statement(Init);
      // The loop's own variable belongs to the loop.
      if (Induction && !Current->Declared.empty() && Current->Declared.back() == Induction) {
        // statement(Init) has just declared the variable in the enclosing scope; the entry is
        // moved, while the initial write remains recorded outside the loop.
        Current->Declared.pop_back();
        Node.Declared.push_back(Induction);
      }
    } else {
      CXCursor S = stripped(Init);
      if (kindOf(S) == CXCursor_BinaryOperator &&
          clang_getCursorBinaryOperatorKind(S) == CXBinaryOperator_Assign) {
        std::vector<CXCursor> Sides = operands(S);
        if (Sides.size() == 2 && kindOf(stripped(Sides[0])) == CXCursor_DeclRefExpr) {
          Induction = variableOf(stripped(Sides[0]));
          LowerExpr = Sides[1];
        }
      }
      statement(Init);
    }
  }
  if (Induction && Induction->Type->Kind != KindScalar)
    Induction = nullptr;

  // The step, from "i++", "++i", "i += c", "i = i + c" and their decrements.
  long long Step = 0;
  if (Induction && !clang_Cursor_isNull(Inc)) {
    CXCursor S = stripped(Inc);
    CXCursorKind K = kindOf(S);
    std::vector<CXCursor> Sides = operands(S);
    auto IsInduction = [&](CXCursor E) {
      E = stripped(E);
      return kindOf(E) == CXCursor_DeclRefExpr && variableOf(E) == Induction;
    };
    if (K == CXCursor_UnaryOperator && Sides.size() == 1 && IsInduction(Sides[0])) {
      CXUnaryOperatorKind U = clang_getCursorUnaryOperatorKind(S);
      if (U == CXUnaryOperator_PostInc || U == CXUnaryOperator_PreInc)
        Step = 1;
      else if (U == CXUnaryOperator_PostDec || U == CXUnaryOperator_PreDec)
        Step = -1;
    } else if ((K == CXCursor_CompoundAssignOperator || K == CXCursor_BinaryOperator) &&
               Sides.size() == 2 && IsInduction(Sides[0])) {
      CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(S);
      AffineForm R = affine(Sides[1]);
      // Step stays 0, which means unknown, unless the change is a constant. "i += 2" gives 2, "i
      // -= 3" gives -3 and "i = i + 4" gives 4, while "i += n" and "i = 2 * i" are refused.
      if (B == CXBinaryOperator_AddAssign && R.Valid && R.Coefficients.empty())
        Step = R.Constant;
      else if (B == CXBinaryOperator_SubAssign && R.Valid && R.Coefficients.empty())
        Step = -R.Constant;
      else if (B == CXBinaryOperator_Assign && R.Valid && R.Coefficients.size() == 1 &&
               R.coefficientOf(Induction.get()) == 1)
        Step = R.Constant;
    }
  }

  // The bound, from "i < n", "i <= n", "i > n", "i >= n", "i != n".
  if (Induction && Step != 0 && !clang_Cursor_isNull(Cond)) {
    CXCursor S = stripped(Cond);
    std::vector<CXCursor> Sides = operands(S);
    if (kindOf(S) == CXCursor_BinaryOperator && Sides.size() == 2 &&
        kindOf(stripped(Sides[0])) == CXCursor_DeclRefExpr && variableOf(stripped(Sides[0])) == Induction) {
      CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(S);
      AffineForm BoundForm = affine(Sides[1]);
      AffineForm LowerForm = clang_Cursor_isNull(LowerExpr) ? AffineForm{false} : affine(LowerExpr);
      std::string Bound = boundText(BoundForm);
      std::string Lower = clang_Cursor_isNull(LowerExpr) ? std::string() : boundText(LowerForm);
      bool Up = Step > 0;
      // The comparison must agree with the direction of the step. "!=" is accepted only for steps
      // of 1 and -1, since a larger step could jump over the bound.
      bool Known = (Up && (B == CXBinaryOperator_LT || B == CXBinaryOperator_LE ||
                           (B == CXBinaryOperator_NE && Step == 1))) ||
                   (!Up && (B == CXBinaryOperator_GT || B == CXBinaryOperator_GE ||
                            (B == CXBinaryOperator_NE && Step == -1)));
      if (Known && !Lower.empty() && !BoundForm.dependsOn(Induction.get())) {
        bool Inclusive = B == CXBinaryOperator_LE || B == CXBinaryOperator_GE;
        Node.Countable = true;
        Node.Induction = Induction;
        for (const auto &[V, Coefficient] : BoundForm.Coefficients)
          BoundVariables.push_back(V);
        Node.Step = Step;
        // The texts describe a half-open range in ascending order. "i <= n" going up ends at
        // "n+1"; "for (i = n; i > 0; i--)" becomes "0+1" to "n+1", that is 1 to n.
        if (Up) {
          Node.LowerText = Lower;
          Node.UpperText = Inclusive ? Bound + "+1" : Bound;
        } else {
          Node.LowerText = Inclusive ? Bound : Bound + "+1";
          Node.UpperText = Lower + "+1";
        }
        bool Constant = BoundForm.Valid && BoundForm.Coefficients.empty() && LowerForm.Valid &&
                        LowerForm.Coefficients.empty();
        if (Constant) {
          // Span counts the integers in the range and the division rounds up. From 0 while i < 10
          // by 3, Span is 10 and (10 + 2) / 3 gives 4 iterations: 0, 3, 6, 9. From 10 while i >= 0
          // by -5, Span is 11 and the result is 3.
          long long Span = Up ? BoundForm.Constant - LowerForm.Constant + (Inclusive ? 1 : 0)
                              : LowerForm.Constant - BoundForm.Constant + (Inclusive ? 1 : 0);
          long long Abs = Step > 0 ? Step : -Step;
          Node.TripCount = Span <= 0 ? 0 : (Span + Abs - 1) / Abs;
        }
      }
    }
  }

  // The condition and the increment run on every iteration.
  ScopeNode *Parent = Current;
  Current = &Node;
  Loops.push_back(&Node);
  Guards.push_back(Node.Begin.FileOffset);
  if (!clang_Cursor_isNull(Cond))
    statement(Cond);
  if (!clang_Cursor_isNull(Inc))
    statement(Inc);
  Guards.pop_back();
  Loops.pop_back();
  Current = Parent;
}

} // namespace zq
