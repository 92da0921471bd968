// Conditions of `if` statements in C and C++ loops on the libclang tree;
// the variables they name are the model's, found by their positions.
#include "checks/CLoopConditionChecks.h"

#include "checks/CExpressionChecks.h"
#include "checks/FortranUnits.h"
#include "checks/LoopCondition.h"
#include "frontend/c/ClangExpressions.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace zq {

namespace {

std::optional<ConditionTerm::Comparison> comparisonOf(CXBinaryOperatorKind B) {
  switch (B) {
  case CXBinaryOperator_EQ: return ConditionTerm::EQ;
  case CXBinaryOperator_NE: return ConditionTerm::NE;
  case CXBinaryOperator_LT: return ConditionTerm::LT;
  case CXBinaryOperator_LE: return ConditionTerm::LE;
  case CXBinaryOperator_GT: return ConditionTerm::GT;
  case CXBinaryOperator_GE: return ConditionTerm::GE;
  default: return std::nullopt;
  }
}

class LoopConditionWalker {
public:
  LoopConditionWalker(ClangSource &Src, CheckCollector &Out, const ZQOpaqueFunction &Function)
      : Src(Src), Out(Out), Function(Function), Uses(Function.Body->allUses()) {}

  void run(CXCursor Body) {
    if (Src.language() != LangC)
      references(Body);
    if (!Opaque)
      walk(Body);
  }

private:
  ZQOpaquePosition at(CXCursor C) { return Src.position(clang_getCursorLocation(C)); }
  std::string text(CXCursor C) { return std::string(Src.text(clang_getCursorExtent(C))); }
  static unsigned keyOf(CXCursor C) { return ClangSource::offsetOf(clang_getCursorLocation(C)) + 1; }

  void walk(CXCursor C) {
    if (kindOf(C) == CXCursor_IfStmt) {
      std::vector<CXCursor> Kids = childrenOf(C);
      if (Kids.size() == 3 && kindOf(Kids[2]) == CXCursor_IfStmt)
        ElseIfs.insert(keyOf(Kids[2]));
      if (Kids.size() >= 2 && clang_isExpression(kindOf(Kids[0])))
        condition(C, Kids[0], ElseIfs.count(keyOf(C)) > 0);
    }
    for (CXCursor K : childrenOf(C))
      walk(K);
  }

  /// Reports on the condition of an `if`; an `else if` only gets 43 (the
  /// invariant test of one branch of a chain is no condition to hoist alone).
  void condition(CXCursor If, CXCursor Expr, bool ElseIf) {
    ZQOpaquePosition At = at(If);
    const ScopeNode *Loop = loopAround(Function, At);
    if (!Loop)
      return;
    std::optional<ConditionTerm> Cond = read(Expr);
    if (!Cond)
      return;
    std::string Text = "(" + text(unparen(Expr)) + ")";
    auto SetProcedure = [&](ZQOpaqueCheck &C) {
      C.Context.ProcedureName = Function.Name;
      C.Context.Procedure = Function.Position;
    };
    std::vector<const ConditionTerm *> Variables;
    if (!ElseIf)
      Variables = invariantVariables(*Cond, *Loop);
    if (!Variables.empty())
      SetProcedure(reportInvariantCondition(Out, At, Text, *Loop, Variables));
    if (ZQOpaqueCheck *C = reportIterationSplit(Out, At, Text, *Cond, *Loop))
      SetProcedure(*C);
  }

  /// C++ changes variables through references the model does not follow:
  /// Referenced gets those passed to calls (the parameter may be a
  /// reference) or bound to reference variables; a lambda, which may
  /// capture any of them, makes the whole function Opaque.
  void references(CXCursor C) {
    CXCursorKind K = kindOf(C);
    if (K == CXCursor_LambdaExpr)
      Opaque = true;
    auto Mark = [&](CXCursor E) {
      E = unconverted(E);
      if (kindOf(E) == CXCursor_DeclRefExpr)
        Referenced.insert(keyOf(clang_getCursorReferenced(E)));
    };
    if (K == CXCursor_CallExpr)
      for (int I = 0, N = clang_Cursor_getNumArguments(C); I < N; ++I)
        Mark(clang_Cursor_getArgument(C, static_cast<unsigned>(I)));
    CXTypeKind T = clang_getCursorType(C).kind;
    if (K == CXCursor_VarDecl && (T == CXType_LValueReference || T == CXType_RValueReference))
      for (CXCursor Init : childrenOf(C))
        Mark(Init);
    for (CXCursor Kid : childrenOf(C))
      references(Kid);
  }

  /// Whether the function takes the variable's address (or passes it
  /// whole to a call) anywhere: the loop may change it through a pointer.
  bool escapes(const VarInfo &V) const {
    return std::any_of(Uses.begin(), Uses.end(),
                       [&](const Use *U) { return U->Var.get() == &V && U->Escapes; });
  }

  /// The terms of an expression: none when it holds anything whose value
  /// the checks cannot follow (calls, elements, members, assignments,
  /// variables whose address is taken, names the model does not know).
  std::optional<ConditionTerm> read(CXCursor E) {
    E = unconverted(E);
    ConditionTerm Out;
    Out.Text = text(E);
    Out.Spelled = ClangSource::isWritten(clang_getCursorExtent(E));
    Out.At = at(E);
    // A constant a macro writes counts by its value.
    if (!Out.Spelled && kindOf(E) != CXCursor_FloatingLiteral && isInteger(clang_getCursorType(E)))
      if (std::optional<double> V = constantValue(E)) {
        Out.K = ConditionTerm::Constant;
        Out.Value = static_cast<long long>(*V);
        return Out;
      }
    switch (kindOf(E)) {
    case CXCursor_IntegerLiteral:
    case CXCursor_FloatingLiteral:
    case CXCursor_CharacterLiteral:
      Out.K = ConditionTerm::Constant;
      if (kindOf(E) != CXCursor_FloatingLiteral)
        if (std::optional<double> V = constantValue(E))
          Out.Value = static_cast<long long>(*V);
      return Out;
    case CXCursor_DeclRefExpr: {
      CXCursor D = clang_getCursorReferenced(E);
      if (kindOf(D) == CXCursor_EnumConstantDecl) {
        Out.K = ConditionTerm::Constant;
        return Out;
      }
      const Use *Found = useAt(Uses, Out.At);
      CXTypeKind T = clang_getCursorType(D).kind;
      if (!Found || escapes(*Found->Var) || Referenced.count(keyOf(D)) ||
          T == CXType_LValueReference || T == CXType_RValueReference)
        return std::nullopt; // a reference may name what a pointer stores to
      Out.K = ConditionTerm::Name;
      Out.Var = Found->Var.get();
      return Out;
    }
    case CXCursor_CStyleCastExpr:
      Out.K = ConditionTerm::Arithmetic;
      break;
    case CXCursor_UnaryOperator: {
      CXUnaryOperatorKind U = unaryKind(E);
      if (U == CXUnaryOperator_Plus)
        return operands(E).empty() ? std::nullopt : read(operands(E).front());
      if (U != CXUnaryOperator_Minus && U != CXUnaryOperator_LNot && U != CXUnaryOperator_Not)
        return std::nullopt;
      Out.K = U == CXUnaryOperator_Minus ? ConditionTerm::Negate
              : U == CXUnaryOperator_LNot ? ConditionTerm::Not
                                          : ConditionTerm::Arithmetic;
      break;
    }
    case CXCursor_BinaryOperator: {
      CXBinaryOperatorKind B = binaryKind(E);
      if (std::optional<ConditionTerm::Comparison> Op = comparisonOf(B)) {
        Out.K = ConditionTerm::Compare;
        Out.Op = *Op;
      } else if (B == CXBinaryOperator_LAnd || B == CXBinaryOperator_LOr) {
        Out.K = B == CXBinaryOperator_LAnd ? ConditionTerm::And : ConditionTerm::Or;
      } else if (B == CXBinaryOperator_Add || B == CXBinaryOperator_Sub) {
        Out.K = B == CXBinaryOperator_Add ? ConditionTerm::Add : ConditionTerm::Sub;
      } else if (B == CXBinaryOperator_Mul || B == CXBinaryOperator_Div ||
                 B == CXBinaryOperator_Rem || B == CXBinaryOperator_Shl ||
                 B == CXBinaryOperator_Shr || B == CXBinaryOperator_And ||
                 B == CXBinaryOperator_Or || B == CXBinaryOperator_Xor) {
        Out.K = ConditionTerm::Arithmetic;
      } else {
        return std::nullopt;
      }
      break;
    }
    default:
      return std::nullopt;
    }
    for (CXCursor K : operands(E)) {
      std::optional<ConditionTerm> Kid = read(K);
      if (!Kid)
        return std::nullopt;
      Out.Operands.push_back(std::move(*Kid));
    }
    size_t Arity = Out.K == ConditionTerm::Negate || Out.K == ConditionTerm::Not ? 1
                   : Out.K == ConditionTerm::Arithmetic                        ? Out.Operands.size()
                                                                               : 2;
    if (Out.Operands.size() != Arity || Out.Operands.empty())
      return std::nullopt;
    return Out;
  }

  ClangSource &Src;
  CheckCollector &Out;
  const ZQOpaqueFunction &Function;
  std::vector<const Use *> Uses;
  std::set<unsigned> ElseIfs;
  std::set<unsigned> Referenced;
  bool Opaque = false;
};

} // namespace

std::vector<UnitCheck> detectCLoopConditionChecks(CXCursor Root, ClangSource &Src,
                                                  const TranslationUnit &Unit) {
  // The models of the functions by where they are defined, in the unit's
  // order: made once, not looked for among all functions at each one.
  std::map<std::pair<FilePathRef, uint64_t>, std::vector<const ZQOpaqueFunction *>>
      ByPosition;
  for (const auto &M : Unit.Functions)
    ByPosition[{M->Position.FilePath, M->Position.FileOffset}].push_back(M.get());
  return checkDefinitions(Src, Unit, [&](CXCursor F, CXCursor Body, CheckCollector &Out) {
    ZQOpaquePosition At = Src.position(clang_getCursorLocation(F));
    auto It = ByPosition.find({At.FilePath, At.FileOffset});
    if (It != ByPosition.end())
      for (const ZQOpaqueFunction *M : It->second)
        LoopConditionWalker(Src, Out, *M).run(Body);
  });
}

} // namespace zq
