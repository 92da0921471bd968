// The purity of C functions on the libclang tree.
#include "frontend/c/FunctionPurity.h"

#include "frontend/c/ClangExpressions.h"

namespace zq {

namespace {

bool isArithmetic(CXType T) { return floatRank(T) != 0 || isInteger(T); }

// The canonical type is asked because libclang does not look through typedefs here, and the const
// may sit inside one.
bool isConstant(CXType T) { return clang_isConstQualifiedType(clang_getCanonicalType(T)) != 0; }

/// A write to T changes only the function's own storage: T is (an element
/// or member of) a local variable, not reached through a pointer.
bool writesOwnStorage(CXCursor Target) {
  // Each pass peels one subscript or member access off the target until a plain variable is left.
  // For s.a[2] = 0 with a local struct s, the steps are s.a[2], then s.a, then s, which is
  // automatic, so the write stays inside the function.
  for (;;) {
    Target = unconverted(Target);
    CXCursorKind K = kindOf(Target);
    if (K == CXCursor_ArraySubscriptExpr) {
      std::vector<CXCursor> Ops = operands(Target);
      if (Ops.empty())
        return false;
      // Only arrays of constant size pass, so a write to an element of a variable-length array
      // counts as impure.
      CXCursor Base = unconverted(Ops.front());
      // a[i] of a local array; p[i] through a pointer is not.
      if (clang_getCanonicalType(clang_getCursorType(Base)).kind != CXType_ConstantArray)
        return false;
      Target = Base;
      continue;
    }
    if (K == CXCursor_MemberRefExpr) {
      std::vector<CXCursor> Ops = operands(Target);
      if (Ops.size() != 1 || isPointer(clang_getCursorType(Ops.front())))
        return false; // p->m, or a member of the object a method runs on
      Target = Ops.front();
      continue;
    }
    CXCursor V = namedVariable(Target);
    return !clang_Cursor_isNull(V) && isAutomatic(V);
  }
}

// Walks one body and gathers two flags. A callee is judged by what Known says at that moment, so a
// single scan gives no final answer; analyzePurity repeats the scans until nothing changes.
class PurityScan {
public:
  explicit PurityScan(const std::map<std::string, FunctionPurity> &Known) : Known(Known) {}

  bool Impure = false;
  bool ReadsGlobals = false;

  void scan(CXCursor C) {
    // Impure ends the walk for the remaining siblings too, so ReadsGlobals is complete only for a
    // body that stays pure.
    if (Impure)
      return;
    CXCursorKind K = kindOf(C);
    if (K == CXCursor_AsmStmt || K == CXCursor_MSAsmStmt || K == CXCursor_CXXThrowExpr) {
      Impure = true;
      return;
    }
    // A pure call falls through to the children below, so a write inside one of its arguments is
    // still found.
    if (K == CXCursor_CallExpr && !pureCall(C)) {
      Impure = true;
      return;
    }
    if (K == CXCursor_DeclRefExpr) {
      CXCursor D = clang_getCursorReferenced(C);
      if (kindOf(D) == CXCursor_VarDecl && !isAutomatic(D)) {
        CXType T = clang_getCursorType(D);
        if (clang_isVolatileQualifiedType(T))
          Impure = true;
        if (!isConstant(T))
          ReadsGlobals = true;
      }
    }
    std::vector<CXCursor> Ops = operands(C);
    if ((binaryKind(C) == CXBinaryOperator_Assign || K == CXCursor_CompoundAssignOperator ||
         isIncrement(unaryKind(C))) &&
        (Ops.empty() || !writesOwnStorage(Ops.front()))) {
      Impure = true;
      return;
    }
    for (CXCursor Kid : childrenOf(C))
      scan(Kid);
  }

private:
  bool pureCall(CXCursor Call) {
    std::string Library = libraryCallee(Call);
    if (!Library.empty())
      return mathFunction(Library).first != 0 || Library == "abs" || Library == "labs";
    CXCursor D = clang_getCursorReferenced(Call);
    if (kindOf(D) != CXCursor_FunctionDecl)
      return false; // through a pointer
    // Functions without a definition in the list are not in Known and count as impure. A recursive
    // function finds itself still marked pure, so recursion alone does not disqualify it.
    auto It = Known.find(spellingOf(D));
    return It != Known.end() && It->second.Pure;
  }

  const std::map<std::string, FunctionPurity> &Known;
};

bool scalarInterface(CXCursor F) {
  if (!isArithmetic(clang_getCursorResultType(F)))
    return false;
  for (int I = 0, N = clang_Cursor_getNumArguments(F); I < N; ++I)
    if (!isArithmetic(clang_getCursorType(clang_Cursor_getArgument(F, I))))
      return false;
  return true;
}

// One Site is shared by the whole walk: changed on the way down, put back on the way up. A call is
// recorded before its arguments are visited, so f(g(x)) gives f, then g.
void collectCalls(CXCursor C, CallSite &Site, std::vector<CallSite> &Out) {
  CXCursorKind K = kindOf(C);
  bool IsLoop = K != CXCursor_CXXForRangeStmt && isLoopStatement(C);
  bool WasInLambda = Site.InLambda;
  if (IsLoop)
    Site.Loops.push_back(C);
  Site.InLambda = Site.InLambda || K == CXCursor_LambdaExpr;
  if (K == CXCursor_CallExpr) {
    CallSite Found = Site;
    Found.Call = C;
    Found.Callee = clang_getCursorReferenced(C);
    Out.push_back(std::move(Found));
  }
  for (CXCursor Kid : childrenOf(C))
    collectCalls(Kid, Site, Out);
  if (IsLoop)
    Site.Loops.pop_back();
  Site.InLambda = WasInLambda;
}

} // namespace

std::vector<CallSite>
callSites(const std::vector<std::pair<CXCursor, CXCursor>> &Definitions) {
  std::vector<CallSite> Out;
  for (auto [F, Body] : Definitions) {
    CallSite Site{F, clang_getNullCursor(), clang_getNullCursor(), {}, false};
    collectCalls(Body, Site, Out);
  }
  return Out;
}

std::map<std::string, FunctionPurity>
analyzePurity(const std::vector<std::pair<CXCursor, CXCursor>> &Definitions) {
  std::map<std::string, FunctionPurity> Out;
  // Optimistic start: every function with a result is pure until its body
  // says otherwise; each round can only take purity away.
  for (auto [F, Body] : Definitions) {
    FunctionPurity P{F};
    P.Pure = clang_getCanonicalType(clang_getCursorResultType(F)).kind != CXType_Void &&
             clang_Cursor_isVariadic(F) == 0;
    P.ScalarInterface = scalarInterface(F);
    Out.emplace(spellingOf(F), P);
  }
  for (bool Changed = true; Changed;) {
    Changed = false;
    for (auto [F, Body] : Definitions) {
      FunctionPurity &P = Out.at(spellingOf(F));
      if (!P.Pure)
        continue;
      // If a calls b and b writes a global, round one (a before b) clears only b, round two clears
      // a, and round three changes nothing and ends the loop.
      PurityScan Scan(Out);
      Scan.scan(Body);
      P.ReadsGlobals = Scan.ReadsGlobals;
      if (Scan.Impure) {
        P.Pure = false;
        Changed = true;
      }
    }
  }
  return Out;
}

} // namespace zq
