// Checks of the form of C and C++ loops on the libclang tree.
#include "checks/CLoopFormChecks.h"

#include "checks/CExpressionChecks.h"
#include "checks/Detectors.h"
#include "frontend/c/ClangExpressions.h"

#include <algorithm>
#include <map>
#include <set>

namespace zq {

namespace {

unsigned keyOf(CXCursor C) { return ClangSource::offsetOf(clang_getCursorLocation(C)) + 1; }

/// Whether C names the variable with the given key.
bool names(CXCursor C, unsigned Var) {
  if (kindOf(C) == CXCursor_DeclRefExpr && keyOf(clang_getCursorReferenced(C)) == Var)
    return true;
  for (CXCursor K : childrenOf(C))
    if (names(K, Var))
      return true;
  return false;
}

/// Whether C holds a jump: break, continue, goto, return or a label.
bool hasJump(CXCursor C) {
  CXCursorKind K = kindOf(C);
  if (K == CXCursor_BreakStmt || K == CXCursor_ContinueStmt || K == CXCursor_GotoStmt ||
      K == CXCursor_IndirectGotoStmt || K == CXCursor_ReturnStmt || K == CXCursor_LabelStmt)
    return true;
  for (CXCursor Kid : childrenOf(C))
    if (hasJump(Kid))
      return true;
  return false;
}

/// Whether C assigns, steps or takes the address of the variable.
bool changes(CXCursor C, unsigned Var) {
  std::vector<CXCursor> Ops = operands(C);
  bool Writes = binaryKind(C) == CXBinaryOperator_Assign ||
                kindOf(C) == CXCursor_CompoundAssignOperator || isIncrement(unaryKind(C));
  if (Writes && !Ops.empty()) {
    CXCursor V = namedVariable(Ops.front());
    if (!clang_Cursor_isNull(V) && keyOf(V) == Var)
      return true;
  }
  if (unaryKind(C) == CXUnaryOperator_AddrOf && names(C, Var))
    return true;
  for (CXCursor K : childrenOf(C))
    if (changes(K, Var))
      return true;
  return false;
}

// One reference to a candidate scalar: the loops around it, each with
// whether the reference is in its body (not its header).
struct Reference {
  std::vector<std::pair<unsigned, bool>> Loops;
  uint64_t Offset = 0;
  bool PlainAssignment = false; // `v = e` as a statement of the innermost loop's body
};

struct Candidate {
  CXCursor Decl;
  std::vector<std::pair<unsigned, bool>> Loops; // around the declaration
  std::vector<Reference> Refs;
};

class LoopFormWalker {
public:
  LoopFormWalker(ClangSource &Src, CheckCollector &Out, CXCursor Function)
      : Src(Src), Out(Out), Function(Function) {}

  void run(CXCursor Body) {
    addressesTaken(Body);
    walk(Body);
    for (auto &[Key, C] : Candidates)
      smallestScope(C);
  }

private:
  ZQOpaquePosition at(CXCursor C) { return Src.position(clang_getCursorLocation(C)); }

  ZQOpaqueCheck &report(ZQCheckID Id, CXCursor Where, CXCursor Loop, std::string Suggestion) {
    ZQOpaqueCheck &C = Out.functionCheck(Id, at(Where));
    C.Suggestion = std::move(Suggestion);
    C.Context.ProcedureName = spellingOf(Function);
    C.Context.Procedure = at(Function);
    C.Context.InnerLoop = C.Context.OuterLoop = at(Loop);
    return C;
  }

  void walk(CXCursor C) {
    CXCursorKind K = kindOf(C);
    if (K == CXCursor_DeclStmt)
      for (CXCursor D : childrenOf(C))
        candidate(D);
    if (K == CXCursor_DeclRefExpr)
      reference(C);
    if (K == CXCursor_WhileStmt)
      countableWhile(C);
    if (K == CXCursor_ForStmt)
      canonicalFor(C);
    if (isLoopStatement(C)) {
      LoopPositions.emplace(keyOf(C), at(C));
      std::vector<CXCursor> Kids = childrenOf(C);
      for (size_t I = 0; I < Kids.size(); ++I) {
        bool Body = I + 1 == Kids.size();
        if (K == CXCursor_DoStmt)
          Body = I == 0;
        Loops.push_back({keyOf(C), Body});
        if (Body && kindOf(Kids[I]) == CXCursor_CompoundStmt)
          loopBody(Kids[I]);
        else
          walk(Kids[I]);
        Loops.pop_back();
      }
      return;
    }
    for (CXCursor Kid : childrenOf(C))
      walk(Kid);
  }

  void loopBody(CXCursor Compound) {
    for (CXCursor S : childrenOf(Compound)) {
      std::vector<CXCursor> Ops = operands(S);
      if (binaryKind(S) == CXBinaryOperator_Assign && Ops.size() == 2) {
        CXCursor V = namedVariable(Ops[0]);
        auto It = clang_Cursor_isNull(V) ? Candidates.end() : Candidates.find(keyOf(V));
        if (It != Candidates.end() && !names(Ops[1], It->first)) {
          walk(Ops[1]);
          Reference R;
          R.Loops = Loops;
          R.Offset = ClangSource::offsetOf(clang_getCursorLocation(Ops[0]));
          R.PlainAssignment = true;
          It->second.Refs.push_back(std::move(R));
          continue;
        }
      }
      walk(S);
    }
  }

  // A scalar of arithmetic type with automatic storage, declared outside
  // loop headers.
  void candidate(CXCursor D) {
    if (kindOf(D) != CXCursor_VarDecl || !isAutomatic(D))
      return;
    for (CXCursor Init : childrenOf(D))
      if (hasSideEffects(Init))
        return; // the initializer must stay where it runs once
    CXType T = clang_getCursorType(D);
    if (!(floatRank(T) || isInteger(T)) || clang_isVolatileQualifiedType(T))
      return;
    if (!Loops.empty() && !Loops.back().second)
      return;
    Candidates.emplace(keyOf(D), Candidate{D, Loops, {}});
    for (CXCursor K : childrenOf(D))
      walk(K);
  }

  void reference(CXCursor C) {
    auto It = Candidates.find(keyOf(clang_getCursorReferenced(C)));
    if (It == Candidates.end())
      return;
    Reference R;
    R.Loops = Loops;
    R.Offset = ClangSource::offsetOf(clang_getCursorLocation(C));
    It->second.Refs.push_back(std::move(R));
  }

  void smallestScope(const Candidate &C) {
    if (C.Refs.empty())
      return;
    // The innermost loop around every reference, entered through its body.
    size_t Depth = C.Refs.front().Loops.size();
    for (const Reference &R : C.Refs) {
      size_t D = 0;
      while (D < Depth && D < R.Loops.size() && R.Loops[D] == C.Refs.front().Loops[D])
        ++D;
      Depth = D;
    }
    if (Depth <= C.Loops.size())
      return;
    for (size_t D = 0; D < C.Loops.size(); ++D)
      if (C.Loops[D] != C.Refs.front().Loops[D])
        return;
    for (const Reference &R : C.Refs)
      if (!R.Loops[Depth - 1].second)
        return;
    // Assigned first on every iteration: its value never crosses one.
    const Reference &First = *std::min_element(
        C.Refs.begin(), C.Refs.end(),
        [](const Reference &A, const Reference &B) { return A.Offset < B.Offset; });
    if (!First.PlainAssignment || First.Loops.size() != Depth)
      return;
    std::string Name = spellingOf(C.Decl);
    unsigned LoopKey = C.Refs.front().Loops[Depth - 1].first;
    ZQOpaqueCheck &K = Out.functionCheck(CheckSmallestScope, at(C.Decl));
    K.Suggestion = "Declare '" + Name + "' inside the loop that uses it: every iteration assigns "
                   "it before using it";
    K.Context.ProcedureName = spellingOf(Function);
    K.Context.Procedure = at(Function);
    K.Context.Variable = at(C.Decl);
    auto Loop = LoopPositions.find(LoopKey);
    if (Loop != LoopPositions.end())
      K.Context.InnerLoop = K.Context.OuterLoop = Loop->second;
  }

  /// The variable S steps by ++, -- or a constant += or -=, or null.
  static CXCursor constantStep(CXCursor S) {
    S = unparen(S);
    std::vector<CXCursor> Ops = operands(S);
    CXBinaryOperatorKind B = binaryKind(S);
    bool Steps = isIncrement(unaryKind(S)) ||
                 ((B == CXBinaryOperator_AddAssign || B == CXBinaryOperator_SubAssign) &&
                  Ops.size() == 2 && constantValue(Ops[1]));
    return Steps && !Ops.empty() ? namedVariable(Ops.front()) : clang_getNullCursor();
  }

  /// The integer local a test `i OP bound` compares against a bound of
  /// local variables and constants (Vars gets both), or null.
  CXCursor countingTest(CXCursor Cond, std::set<unsigned> &Vars) {
    Cond = unparen(Cond);
    CXBinaryOperatorKind B = binaryKind(Cond);
    std::vector<CXCursor> Sides = operands(Cond);
    if ((B != CXBinaryOperator_LT && B != CXBinaryOperator_LE && B != CXBinaryOperator_GT &&
         B != CXBinaryOperator_GE && B != CXBinaryOperator_NE) ||
        Sides.size() != 2)
      return clang_getNullCursor();
    CXCursor Counter = namedVariable(Sides[0]);
    CXCursor Bound = Sides[1];
    if (clang_Cursor_isNull(Counter)) {
      Counter = namedVariable(Sides[1]);
      Bound = Sides[0];
    }
    if (clang_Cursor_isNull(Counter) || !isAutomatic(Counter) ||
        !isInteger(clang_getCursorType(Counter)))
      return clang_getNullCursor();
    Vars.insert(keyOf(Counter));
    if (!localOperands(Bound, Vars))
      return clang_getNullCursor();
    for (unsigned V : Vars)
      if (AddressTaken.count(V))
        return clang_getNullCursor();
    return Counter;
  }

  /// Whether any of the statements changes one of the variables.
  static bool changesAny(const std::vector<CXCursor> &Stmts, const std::set<unsigned> &Vars) {
    for (CXCursor S : Stmts)
      for (unsigned V : Vars)
        if (changes(S, V))
          return true;
    return false;
  }

  /// A body that ends stepping the counter of a counting test, with no
  /// jump and nothing else changing the test's variables: the step, or null.
  CXCursor trailingStep(CXCursor Cond, CXCursor Body, CXCursor &Counter) {
    std::set<unsigned> Vars;
    Counter = countingTest(Cond, Vars);
    if (clang_Cursor_isNull(Counter) || kindOf(Body) != CXCursor_CompoundStmt || hasJump(Body))
      return clang_getNullCursor();
    std::vector<CXCursor> Stmts = childrenOf(Body);
    if (Stmts.empty())
      return clang_getNullCursor();
    CXCursor Step = Stmts.back();
    CXCursor V = constantStep(Step);
    Stmts.pop_back();
    if (clang_Cursor_isNull(V) || keyOf(V) != keyOf(Counter) || changesAny(Stmts, Vars))
      return clang_getNullCursor();
    return unparen(Step);
  }

  // while (i < n) { ...; i++; } with nothing else changing i or n.
  void countableWhile(CXCursor While) {
    std::vector<CXCursor> Kids = childrenOf(While);
    CXCursor Counter;
    if (Kids.size() != 2)
      return;
    CXCursor Step = trailingStep(Kids[0], Kids[1], Counter);
    if (clang_Cursor_isNull(Step))
      return;
    std::string For = "for (; " + text(unparen(Kids[0])) + "; " + text(Step) + ")";
    report(CheckCountableWhile, While, While,
           "The loop counts '" + spellingOf(Counter) + "' from its value before the loop: write "
           "it as '" + For + "' so that the compiler sees its trip count");
  }

  // for loops OpenMP cannot distribute that a small rewrite makes
  // canonical: the counter stepped at the end of the body instead of in the
  // header, or other variables stepped along with it in the header.
  void canonicalFor(CXCursor For) {
    ForParts P = Src.forParts(For);
    if (!P.Valid || clang_Cursor_isNull(P.Init) || clang_Cursor_isNull(P.Cond) ||
        clang_Cursor_isNull(P.Body))
      return;
    CXCursor Counter;
    if (clang_Cursor_isNull(P.Inc)) {
      CXCursor Step = trailingStep(P.Cond, P.Body, Counter);
      if (clang_Cursor_isNull(Step))
        return;
      report(CheckCanonicalForm, For, For,
             "Move the step '" + text(Step) + "' of '" + spellingOf(Counter) +
                 "' from the end of the body into the loop header: 'for (" + text(P.Init) + "; " +
                 text(P.Cond) + "; " + text(Step) + ")'");
      return;
    }
    if (binaryKind(unparen(P.Inc)) != CXBinaryOperator_Comma || hasJump(P.Body))
      return;
    std::set<unsigned> Vars;
    Counter = countingTest(P.Cond, Vars);
    if (clang_Cursor_isNull(Counter))
      return;
    // Every part of the step steps a distinct local by a constant.
    std::vector<CXCursor> Others;
    bool StepsCounter = false;
    for (CXCursor E : commaParts(P.Inc)) {
      CXCursor V = constantStep(E);
      if (clang_Cursor_isNull(V) || !isAutomatic(V) || AddressTaken.count(keyOf(V)))
        return;
      if (keyOf(V) == keyOf(Counter)) {
        StepsCounter = true;
      } else {
        if (!Vars.insert(keyOf(V)).second)
          return;
        Others.push_back(V);
      }
    }
    if (!StepsCounter || Others.empty() || changesAny({P.Body}, Vars))
      return;
    std::string Names;
    for (size_t I = 0; I < Others.size(); ++I)
      Names += (I ? ", '" : "'") + spellingOf(Others[I]) + "'";
    report(CheckCanonicalForm, For, For,
           "Step only '" + spellingOf(Counter) + "' in the loop header and compute " + Names +
               " from it in the body");
  }

  /// Whether E is made of constants and local variables only (collected).
  static bool localOperands(CXCursor E, std::set<unsigned> &Into) {
    E = unconverted(E);
    switch (kindOf(E)) {
    case CXCursor_IntegerLiteral:
    case CXCursor_CharacterLiteral:
      return true;
    case CXCursor_DeclRefExpr: {
      CXCursor D = clang_getCursorReferenced(E);
      if (kindOf(D) == CXCursor_EnumConstantDecl)
        return true;
      CXCursor V = namedVariable(E);
      if (clang_Cursor_isNull(V) || !isAutomatic(V))
        return false;
      Into.insert(keyOf(V));
      return true;
    }
    case CXCursor_BinaryOperator:
    case CXCursor_UnaryOperator:
      if (kindOf(E) == CXCursor_UnaryOperator && unaryKind(E) != CXUnaryOperator_Minus)
        return false;
      for (CXCursor K : operands(E))
        if (!localOperands(K, Into))
          return false;
      return true;
    default:
      return false;
    }
  }

  void addressesTaken(CXCursor C) {
    if (unaryKind(C) == CXUnaryOperator_AddrOf)
      collectAddressed(C);
    for (CXCursor K : childrenOf(C))
      addressesTaken(K);
  }

  void collectAddressed(CXCursor C) {
    if (kindOf(C) == CXCursor_DeclRefExpr)
      AddressTaken.insert(keyOf(clang_getCursorReferenced(C)));
    for (CXCursor K : childrenOf(C))
      collectAddressed(K);
  }

  std::string text(CXCursor C) { return std::string(Src.text(clang_getCursorExtent(C))); }

  ClangSource &Src;
  CheckCollector &Out;
  CXCursor Function;
  std::vector<std::pair<unsigned, bool>> Loops;
  std::map<unsigned, Candidate> Candidates;
  std::map<unsigned, ZQOpaquePosition> LoopPositions;
  std::set<unsigned> AddressTaken;
};

} // namespace

std::vector<UnitCheck> detectCLoopFormChecks(CXCursor Root, ClangSource &Src,
                                             const TranslationUnit &Unit) {
  return checkDefinitions(Src, Unit, [&](CXCursor F, CXCursor Body, CheckCollector &Out) {
    LoopFormWalker(Src, Out, F).run(Body);
  });
}

} // namespace zq
