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

bool isLoop(CXCursorKind K) {
  return K == CXCursor_ForStmt || K == CXCursor_WhileStmt || K == CXCursor_DoStmt ||
         K == CXCursor_CXXForRangeStmt;
}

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
    if (isLoop(K)) {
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

  // while (i < n) { ...; i++; } with nothing else changing i or n.
  void countableWhile(CXCursor While) {
    std::vector<CXCursor> Kids = childrenOf(While);
    if (Kids.size() != 2 || kindOf(Kids[1]) != CXCursor_CompoundStmt)
      return;
    CXCursor Cond = unparen(Kids[0]), Body = Kids[1];
    CXBinaryOperatorKind B = binaryKind(Cond);
    std::vector<CXCursor> Sides = operands(Cond);
    if ((B != CXBinaryOperator_LT && B != CXBinaryOperator_LE && B != CXBinaryOperator_GT &&
         B != CXBinaryOperator_GE && B != CXBinaryOperator_NE) ||
        Sides.size() != 2)
      return;
    CXCursor Counter = namedVariable(Sides[0]);
    CXCursor Bound = Sides[1];
    if (clang_Cursor_isNull(Counter)) {
      Counter = namedVariable(Sides[1]);
      Bound = Sides[0];
    }
    if (clang_Cursor_isNull(Counter) || !isAutomatic(Counter) ||
        !isInteger(clang_getCursorType(Counter)) || hasSideEffects(Bound))
      return;
    std::vector<CXCursor> Stmts = childrenOf(Body);
    if (Stmts.empty() || hasJump(Body))
      return;
    CXCursor Step = unparen(Stmts.back());
    std::vector<CXCursor> StepOps = operands(Step);
    bool Steps = (isIncrement(unaryKind(Step)) ||
                  ((binaryKind(Step) == CXBinaryOperator_AddAssign ||
                    binaryKind(Step) == CXBinaryOperator_SubAssign) &&
                   StepOps.size() == 2 && constantValue(StepOps[1]))) &&
                 !StepOps.empty() && keyOf(namedVariable(StepOps[0])) == keyOf(Counter);
    if (!Steps)
      return;
    // The bound reads only local variables and constants, and nothing
    // else in the body changes them or the counter.
    std::set<unsigned> Vars = {keyOf(Counter)};
    if (!localOperands(Bound, Vars))
      return;
    for (unsigned V : Vars)
      if (AddressTaken.count(V))
        return;
    for (size_t I = 0; I + 1 < Stmts.size(); ++I)
      for (unsigned V : Vars)
        if (changes(Stmts[I], V))
          return;
    std::string For = "for (; " + text(Cond) + "; " + text(Step) + ")";
    report(CheckCountableWhile, While, While,
           "The loop counts '" + spellingOf(Counter) + "' from its value before the loop: write "
           "it as '" + For + "' so that the compiler sees its trip count");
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
  CheckCollector Out(Unit);
  for (auto [F, Body] : mainFileDefinitions(Root, Src, Unit)) {
    std::vector<UnitCheck> Kept = Out.take();
    try {
      LoopFormWalker(Src, Out, F).run(Body);
    } catch (...) {
      Out.take();
    }
    std::vector<UnitCheck> New = Out.take();
    Kept.insert(Kept.end(), New.begin(), New.end());
    Out.restore(std::move(Kept));
  }
  return Out.take();
}

} // namespace zq
