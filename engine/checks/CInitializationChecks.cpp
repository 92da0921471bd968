// Locals of C functions read where no path (62) or only some paths (63)
// have assigned them. The flow follows the statements: if/else, switch
// with its fall-through, the loops (one pass over the body, the exit
// joining the paths that run it no time, run it and break out of it),
// break, continue, return and calls that do not return. Functions with
// goto, labels, inline assembly or statement expressions are left out.
// The constants that locals hold tell which way a test goes where it
// compares them ("j = 0; do { if (j == 0) w = 1; ... j++; }"); a loop
// whose first pass a known test cut short gets a second pass for the
// iterations after it, with no value known.
#include "checks/CInitializationChecks.h"

#include "checks/CExpressionChecks.h"
#include "checks/Detectors.h"
#include "frontend/c/ClangExpressions.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace zq {

namespace {

CXCursorKind kindOf(CXCursor C) { return clang_getCursorKind(C); }

std::optional<long long> constantOf(CXCursor C) {
  CXEvalResult R = clang_Cursor_Evaluate(C);
  std::optional<long long> Out;
  if (R && clang_EvalResult_getKind(R) == CXEval_Int)
    Out = clang_EvalResult_getAsLongLong(R);
  if (R)
    clang_EvalResult_dispose(R);
  return Out;
}

bool endsPath(std::string_view Callee) {
  static const std::set<std::string_view> Names = {
      "exit", "_Exit", "quick_exit", "abort", "longjmp", "siglongjmp", "__assert_fail",
      "__builtin_unreachable", "__builtin_trap", "err", "errx", "pthread_exit", "MPI_Abort"};
  return Names.count(Callee) != 0;
}

// Which candidates every path has assigned (Must) and which some path has
// (May); an unreachable state stands for no path at all.
struct FlowState {
  bool Reachable = true;
  std::vector<char> Must, May;
  std::vector<std::optional<long long>> Value; // the constant each holds, if known
};

FlowState join(const FlowState &A, const FlowState &B) {
  if (!A.Reachable)
    return B;
  if (!B.Reachable)
    return A;
  FlowState Out = A;
  for (size_t I = 0; I < A.Must.size(); ++I) {
    Out.Must[I] = A.Must[I] && B.Must[I];
    Out.May[I] = A.May[I] || B.May[I];
    if (A.Value[I] != B.Value[I])
      Out.Value[I].reset();
  }
  return Out;
}

void forgetValues(FlowState &S) {
  for (std::optional<long long> &V : S.Value)
    V.reset();
}

void forgetValues(FlowState &S, const std::vector<char> &Which) {
  for (size_t I = 0; I < S.Value.size(); ++I)
    if (Which[I])
      S.Value[I].reset();
}

// The loops a decided test may lie in: each of them is followed twice.
constexpr size_t MaxDecidingDepth = 4;

FlowState unreachable() {
  FlowState S;
  S.Reachable = false;
  return S;
}

struct Unsupported {};

class FunctionFlow {
public:
  FunctionFlow(ClangSource &Src, CheckCollector &Out) : Src(Src), Out(Out) {}

  void run(CXCursor Body) {
    collect(Body, false);
    if (Vars.empty())
      return;
    FlowState S;
    S.Must.assign(Vars.size(), 0);
    S.May.assign(Vars.size(), 0);
    S.Value.assign(Vars.size(), std::nullopt);
    statement(Body, S);
    for (const Candidate &V : Vars) {
      if (V.Excluded || V.Assigned || !V.FirstRead)
        continue;
      ZQOpaqueCheck &C = Out.functionCheck(CheckUninitialized, V.Declaration);
      C.Suggestion = "Assign a value to '" + V.Name + "' before it is read";
    }
    for (const auto &[Name, Where] : Conditional) {
      ZQOpaqueCheck &C = Out.functionCheck(CheckConditionallyInitialized, Where);
      C.Suggestion = "Assign a value to '" + Name + "' on every path that reaches this read";
    }
  }

private:
  struct Candidate {
    CXCursor Decl{};
    std::string Name;
    ZQOpaquePosition Declaration;
    bool Excluded = false; // its address escapes: it may be written anywhere
    bool Assigned = false;
    bool Reported = false;
    std::optional<ZQOpaquePosition> FirstRead;
    std::set<std::string> Tests; // the if tests around its assignments
  };

  // Where break and continue go.
  struct Target {
    bool Loop;
    FlowState Exit = unreachable(), Continue = unreachable();
  };

  static bool candidateType(CXType T) {
    CXTypeKind K = clang_getCanonicalType(T).kind;
    return (K >= CXType_Bool && K <= CXType_LongDouble) || K == CXType_Pointer ||
           K == CXType_Enum;
  }

  // The locals that may be read without a value, and the ones whose
  // address is taken other than as a call's argument.
  void collect(CXCursor C, bool CallArgument) {
    CXCursorKind K = kindOf(C);
    if (K == CXCursor_GotoStmt || K == CXCursor_IndirectGotoStmt || K == CXCursor_LabelStmt ||
        K == CXCursor_AsmStmt || K == CXCursor_MSAsmStmt || K == CXCursor_StmtExpr)
      throw Unsupported();
    if (K == CXCursor_VarDecl) {
      CX_StorageClass SC = clang_Cursor_getStorageClass(C);
      bool Initialised = false;
      for (CXCursor Kid : childrenOf(C))
        Initialised = Initialised || clang_isExpression(kindOf(Kid));
      if ((SC == CX_SC_None || SC == CX_SC_Auto || SC == CX_SC_Register) && !Initialised &&
          candidateType(clang_getCursorType(C)))
      {
        Candidate V;
        V.Decl = C;
        V.Name = spellingOf(C);
        V.Declaration = Src.position(clang_getCursorLocation(C));
        Vars.push_back(std::move(V));
      }
    }
    if (K == CXCursor_UnaryOperator && clang_getCursorUnaryOperatorKind(C) == CXUnaryOperator_AddrOf &&
        !CallArgument)
      for (CXCursor Kid : childrenOf(C))
        if (int I = indexOf(stripped(Kid)); I >= 0)
          Vars[I].Excluded = true;
    bool Call = K == CXCursor_CallExpr;
    for (CXCursor Kid : childrenOf(C))
      collect(Call ? stripped(Kid) : Kid, Call);
  }

  int indexOf(CXCursor Ref) {
    if (kindOf(Ref) != CXCursor_DeclRefExpr)
      return -1;
    CXCursor D = clang_getCursorReferenced(Ref);
    for (size_t I = 0; I < Vars.size(); ++I)
      if (clang_equalCursors(D, Vars[I].Decl))
        return static_cast<int>(I);
    return -1;
  }

  void assign(int I, FlowState &S, std::optional<long long> Value = std::nullopt) {
    if (I < 0)
      return;
    Vars[I].Assigned = true;
    Vars[I].Tests.insert(Tests.begin(), Tests.end());
    if (S.Reachable) {
      S.Must[I] = S.May[I] = 1;
      S.Value[I] = Value;
    }
  }

  // The value of an operand: a constant, or a local whose value is known.
  // A local whose address escapes or that is volatile may change unseen.
  std::optional<long long> valueOf(CXCursor E, const FlowState &S) {
    if (int I = indexOf(stripped(E)); I >= 0) {
      const Candidate &V = Vars[I];
      if (V.Excluded || clang_isVolatileQualifiedType(clang_getCursorType(V.Decl)))
        return std::nullopt;
      return S.Value[I];
    }
    return constantOf(E);
  }

  // Which way a comparison of known values goes, if it is one.
  std::optional<bool> decided(CXCursor Cond, const FlowState &S) {
    CXCursor C = stripped(Cond);
    std::vector<CXCursor> Sides = childrenOf(C);
    if (kindOf(C) != CXCursor_BinaryOperator || Sides.size() != 2)
      return std::nullopt;
    std::optional<long long> L = valueOf(Sides[0], S), R = valueOf(Sides[1], S);
    if (!L || !R)
      return std::nullopt;
    switch (clang_getCursorBinaryOperatorKind(C)) {
    case CXBinaryOperator_EQ: return *L == *R;
    case CXBinaryOperator_NE: return *L != *R;
    case CXBinaryOperator_LT: return *L < *R;
    case CXBinaryOperator_LE: return *L <= *R;
    case CXBinaryOperator_GT: return *L > *R;
    case CXBinaryOperator_GE: return *L >= *R;
    default: return std::nullopt;
    }
  }

  void read(int I, CXCursor At, const FlowState &S) {
    if (I < 0 || !S.Reachable)
      return;
    Candidate &V = Vars[I];
    ZQOpaquePosition Where = Src.position(clang_getCursorLocation(At));
    if (!V.FirstRead)
      V.FirstRead = Where;
    // A read under a test written as one around an assignment: the paths
    // are not told apart by their tests.
    bool SameTest = std::any_of(Tests.begin(), Tests.end(),
                                [&](const std::string &T) { return V.Tests.count(T) != 0; });
    if (!V.Excluded && !V.Reported && !SameTest && S.May[I] && !S.Must[I]) {
      V.Reported = true;
      Conditional.emplace_back(V.Name, std::move(Where));
    }
  }

  void statement(CXCursor C, FlowState &S) {
    std::vector<CXCursor> Kids = childrenOf(C);
    switch (kindOf(C)) {
    case CXCursor_CompoundStmt:
      for (CXCursor K : Kids)
        statement(K, S);
      return;
    case CXCursor_DeclStmt:
      for (CXCursor D : Kids) {
        if (kindOf(D) != CXCursor_VarDecl)
          continue;
        int I = -1;
        for (size_t V = 0; V < Vars.size(); ++V)
          if (clang_equalCursors(D, Vars[V].Decl))
            I = static_cast<int>(V);
        if (I >= 0 && S.Reachable) {
          S.Must[I] = S.May[I] = 0; // a new object each time the block runs
          S.Value[I].reset();
        }
        for (CXCursor E : childrenOf(D))
          if (clang_isExpression(kindOf(E)))
            expression(E, S);
      }
      return;
    case CXCursor_IfStmt: {
      if (Kids.size() < 2)
        throw Unsupported();
      auto [Then, Else] = branches(Kids[0], S);
      Tests.emplace_back(Src.text(clang_getCursorExtent(Kids[0])));
      statement(Kids[1], Then);
      if (Kids.size() > 2)
        statement(Kids[2], Else);
      Tests.pop_back();
      S = join(Then, Else);
      return;
    }
    case CXCursor_WhileStmt:
      if (Kids.size() != 2)
        throw Unsupported();
      return loop(Kids[0], {}, {}, Kids[1], S, false);
    case CXCursor_DoStmt:
      if (Kids.size() != 2)
        throw Unsupported();
      return loop(Kids[1], {}, {}, Kids[0], S, true);
    case CXCursor_ForStmt:
      return forLoop(C, S);
    case CXCursor_SwitchStmt:
      return switchStatement(Kids, S);
    case CXCursor_ReturnStmt:
      for (CXCursor K : Kids)
        expression(K, S);
      S = unreachable();
      return;
    case CXCursor_BreakStmt:
      if (Targets.empty())
        throw Unsupported();
      Targets.back().Exit = join(Targets.back().Exit, S);
      S = unreachable();
      return;
    case CXCursor_ContinueStmt:
      for (auto T = Targets.rbegin(); T != Targets.rend(); ++T)
        if (T->Loop) {
          T->Continue = join(T->Continue, S);
          S = unreachable();
          return;
        }
      throw Unsupported();
    case CXCursor_NullStmt:
      return;
    default:
      if (!clang_isExpression(kindOf(C)))
        throw Unsupported(); // case labels out of place, C++ statements
      expression(C, S);
    }
  }

  // The states where a condition holds and where it does not: the right
  // side of `a && b` runs only where a holds, that of `a || b` where not;
  // `!a` swaps the two states of a.
  std::pair<FlowState, FlowState> branches(CXCursor Cond, FlowState S) {
    CXCursor C = stripped(Cond);
    std::vector<CXCursor> Sides = childrenOf(C);
    if (kindOf(C) == CXCursor_UnaryOperator && Sides.size() == 1 &&
        clang_getCursorUnaryOperatorKind(C) == CXUnaryOperator_LNot) {
      auto [True, False] = branches(Sides[0], S);
      return {False, True};
    }
    if (kindOf(C) == CXCursor_BinaryOperator && Sides.size() == 2) {
      CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(C);
      if (B == CXBinaryOperator_LAnd || B == CXBinaryOperator_LOr) {
        auto [True, False] = branches(Sides[0], S);
        bool And = B == CXBinaryOperator_LAnd;
        auto [True2, False2] = branches(Sides[1], And ? True : False);
        return And ? std::pair{True2, join(False, False2)} : std::pair{join(True, True2), False2};
      }
    }
    expression(Cond, S);
    // Each loop around a decided test is followed twice: deep in a nest,
    // tests stay undecided.
    size_t Loops = std::count_if(Targets.begin(), Targets.end(),
                                 [](const Target &T) { return T.Loop; });
    if (std::optional<bool> Goes =
            S.Reachable && Loops < MaxDecidingDepth ? decided(Cond, S) : std::nullopt) {
      ++Pruned;
      return *Goes ? std::pair{S, unreachable()} : std::pair{unreachable(), S};
    }
    return {S, S};
  }

  // A loop: its condition before each run of the body (after it for do),
  // then the step. Paths leave through break, and through the condition
  // unless it is always true.
  void loop(CXCursor Cond, std::optional<CXCursor> Step, std::optional<bool> RunsOnce,
            CXCursor Body, FlowState &S, bool BodyFirst) {
    bool HasCond = !clang_Cursor_isNull(Cond);
    std::optional<long long> Always = HasCond ? constantOf(Cond) : std::optional<long long>(1);
    bool Forever = Always && *Always != 0;
    if (HasCond && !BodyFirst)
      expression(Cond, S);
    FlowState Entry = S;
    unsigned PrunedBefore = Pruned;
    FlowState Exit = iteration(Cond, Step, Body, S, BodyFirst);
    if (Pruned != PrunedBefore) {
      // The values known before the loop held for its first iteration
      // only: the others start where the first ends, values unknown.
      FlowState Later = S;
      forgetValues(Later);
      Exit = join(Exit, iteration(Cond, Step, Body, Later, BodyFirst));
      S = join(S, Later);
    }
    // What the loop writes holds the value of some iteration at the exit.
    std::vector<char> Written(Vars.size(), 0);
    for (CXCursor Part : {Cond, Body})
      markWrites(Part, Written);
    if (Step)
      markWrites(*Step, Written);
    forgetValues(Exit, Written);
    forgetValues(S, Written);
    if (!Forever) {
      Exit = join(Exit, S);
      if (!BodyFirst && !(RunsOnce && *RunsOnce))
        Exit = join(Exit, Entry);
    }
    S = Exit;
  }

  // The candidates that C assigns, steps or passes by address.
  void markWrites(CXCursor C, std::vector<char> &Written) {
    if (clang_Cursor_isNull(C))
      return;
    std::vector<CXCursor> Kids = childrenOf(C);
    CXCursorKind K = kindOf(C);
    bool Writes = K == CXCursor_CompoundAssignOperator ||
                  (K == CXCursor_BinaryOperator &&
                   clang_getCursorBinaryOperatorKind(C) == CXBinaryOperator_Assign) ||
                  (K == CXCursor_UnaryOperator &&
                   (isIncrement(clang_getCursorUnaryOperatorKind(C)) ||
                    clang_getCursorUnaryOperatorKind(C) == CXUnaryOperator_AddrOf));
    if (Writes && !Kids.empty())
      if (int I = indexOf(stripped(Kids[0])); I >= 0)
        Written[I] = 1;
    for (CXCursor Kid : Kids)
      markWrites(Kid, Written);
  }

  // One pass over the body of a loop from S, which becomes the state at the
  // end of the iteration; the paths that break out of it.
  FlowState iteration(CXCursor Cond, std::optional<CXCursor> Step, CXCursor Body, FlowState &S,
                      bool BodyFirst) {
    Targets.push_back(Target{true, unreachable(), unreachable()});
    statement(Body, S);
    S = join(S, Targets.back().Continue);
    if (Step)
      expression(*Step, S);
    if (!clang_Cursor_isNull(Cond) && BodyFirst)
      expression(Cond, S);
    FlowState Exit = Targets.back().Exit;
    Targets.pop_back();
    return Exit;
  }

  void forLoop(CXCursor C, FlowState &S) {
    // A loop that a macro writes has no header of its own in the text,
    // which tells its parts apart.
    ForParts P = Src.forParts(C);
    CXSourceLocation For = clang_getRangeStart(clang_getCursorExtent(C));
    if (!P.Valid || !ClangSource::isWritten(clang_getRange(For, For)))
      throw Unsupported();
    if (!clang_Cursor_isNull(P.Init))
      statement(P.Init, S);
    std::optional<CXCursor> Step;
    if (!clang_Cursor_isNull(P.Inc))
      Step = P.Inc;
    loop(P.Cond, Step, runsOnce(P.Init, P.Cond), P.Body, S, false);
  }

  // Whether `for (i = a; i < b; ...)` with constants a and b runs its body.
  static std::optional<bool> runsOnce(CXCursor Init, CXCursor Cond) {
    if (clang_Cursor_isNull(Init) || kindOf(stripped(Cond)) != CXCursor_BinaryOperator)
      return std::nullopt;
    std::vector<CXCursor> Sides = childrenOf(stripped(Cond));
    std::optional<long long> Bound = Sides.size() == 2 ? constantOf(Sides[1]) : std::nullopt;
    if (!Bound || kindOf(stripped(Sides[0])) != CXCursor_DeclRefExpr)
      return std::nullopt;
    CXCursor Var = clang_getCursorReferenced(stripped(Sides[0]));
    std::optional<long long> Start;
    auto Value = [&](CXCursor Target, CXCursor E) {
      if (clang_equalCursors(Target, Var))
        Start = constantOf(E);
    };
    if (kindOf(Init) == CXCursor_DeclStmt) {
      for (CXCursor D : childrenOf(Init))
        for (CXCursor E : childrenOf(D))
          if (clang_isExpression(kindOf(E)))
            Value(D, E);
    } else if (kindOf(stripped(Init)) == CXCursor_BinaryOperator &&
               clang_getCursorBinaryOperatorKind(stripped(Init)) == CXBinaryOperator_Assign) {
      std::vector<CXCursor> A = childrenOf(stripped(Init));
      if (A.size() == 2 && kindOf(stripped(A[0])) == CXCursor_DeclRefExpr)
        Value(clang_getCursorReferenced(stripped(A[0])), A[1]);
    }
    if (!Start)
      return std::nullopt;
    switch (clang_getCursorBinaryOperatorKind(stripped(Cond))) {
    case CXBinaryOperator_LT: return *Start < *Bound;
    case CXBinaryOperator_LE: return *Start <= *Bound;
    case CXBinaryOperator_GT: return *Start > *Bound;
    case CXBinaryOperator_GE: return *Start >= *Bound;
    case CXBinaryOperator_NE: return *Start != *Bound;
    default: return std::nullopt;
    }
  }

  // The cases of a switch: each label joins the paths that fall into it
  // with the switch's entry; without a default, the entry may skip them all.
  void switchStatement(const std::vector<CXCursor> &Kids, FlowState &S) {
    if (Kids.size() != 2 || kindOf(Kids[1]) != CXCursor_CompoundStmt)
      throw Unsupported();
    expression(Kids[0], S);
    FlowState Entry = S, Current = unreachable();
    bool Default = false;
    Targets.push_back(Target{false, unreachable(), unreachable()});
    for (CXCursor K : childrenOf(Kids[1])) {
      while (kindOf(K) == CXCursor_CaseStmt || kindOf(K) == CXCursor_DefaultStmt) {
        Default = Default || kindOf(K) == CXCursor_DefaultStmt;
        Current = join(Current, Entry);
        std::vector<CXCursor> Parts = childrenOf(K);
        if (Parts.empty())
          throw Unsupported();
        K = Parts.back();
      }
      statement(K, Current);
    }
    S = join(Targets.back().Exit, Current);
    Targets.pop_back();
    if (!Default)
      S = join(S, Entry);
  }

  void expression(CXCursor C, FlowState &S) {
    if (!S.Reachable)
      return;
    std::vector<CXCursor> Kids = childrenOf(C);
    switch (kindOf(C)) {
    case CXCursor_DeclRefExpr:
      return read(indexOf(C), C, S);
    case CXCursor_UnaryExpr: // sizeof, alignof: nothing is read
      return;
    case CXCursor_CStyleCastExpr: // (void)x marks x used, reads nothing
      if (clang_getCursorType(C).kind == CXType_Void)
        return;
      break;
    case CXCursor_BinaryOperator: {
      CXBinaryOperatorKind B = clang_getCursorBinaryOperatorKind(C);
      if (Kids.size() != 2)
        break;
      if (B == CXBinaryOperator_Assign) {
        expression(Kids[1], S);
        int I = indexOf(stripped(Kids[0]));
        if (I < 0)
          expression(Kids[0], S);
        return assign(I, S, I >= 0 ? constantOf(Kids[1]) : std::nullopt);
      }
      if (B == CXBinaryOperator_LAnd || B == CXBinaryOperator_LOr) {
        // The right side runs only on one side of the left, also where
        // the value is not a test (return a && (r = f()) > 1 && n > r).
        auto [True, False] = branches(C, S);
        S = join(True, False);
        return;
      }
      break;
    }
    case CXCursor_CompoundAssignOperator:
      if (Kids.size() != 2)
        break;
      expression(Kids[1], S);
      expression(Kids[0], S);
      return assign(indexOf(stripped(Kids[0])), S);
    case CXCursor_UnaryOperator:
      if (clang_getCursorUnaryOperatorKind(C) == CXUnaryOperator_AddrOf && Kids.size() == 1) {
        // Passed to a call, which may write it (other uses are excluded).
        if (int I = indexOf(stripped(Kids[0])); I >= 0)
          return assign(I, S);
      }
      if (isIncrement(clang_getCursorUnaryOperatorKind(C)) && Kids.size() == 1) {
        expression(Kids[0], S);
        if (int I = indexOf(stripped(Kids[0])); I >= 0 && S.Reachable)
          S.Value[I].reset();
        return;
      }
      break;
    case CXCursor_ConditionalOperator: {
      if (Kids.size() != 3)
        break;
      expression(Kids[0], S);
      FlowState Then = S, Else = S;
      expression(Kids[1], Then);
      expression(Kids[2], Else);
      S = join(Then, Else);
      return;
    }
    case CXCursor_CallExpr:
      for (CXCursor K : Kids)
        expression(K, S);
      if (endsPath(spellingOf(C)))
        S = unreachable();
      return;
    default:
      break;
    }
    for (CXCursor K : Kids)
      expression(K, S);
  }

  ClangSource &Src;
  CheckCollector &Out;
  std::vector<Candidate> Vars;
  std::vector<Target> Targets;
  std::vector<std::string> Tests; // of the ifs around the statement
  unsigned Pruned = 0;            // tests that known values decided
  std::vector<std::pair<std::string, ZQOpaquePosition>> Conditional;
};

} // namespace

std::vector<UnitCheck> detectCInitializationChecks(CXCursor Root, ClangSource &Src,
                                                   const TranslationUnit &Unit) {
  return checkDefinitions(Src, Unit, [&](CXCursor, CXCursor Body, CheckCollector &Out) {
    FunctionFlow(Src, Out).run(Body);
  });
}

} // namespace zq
