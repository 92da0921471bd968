// Pointers assigned between the headers of two C loops (28):
//
//   for (i = 0; i < n; i++) {
//     double *row = &a[i * n];
//     for (j = 0; j < n; j++)
//       row[j] = ...;
//   }
//
// The assignment is the only statement that keeps the nest from being
// perfectly nested; indexing the array directly (`a[i * n + j]`) lets the
// compiler interchange, collapse or tile the loops and see the accesses'
// dependences on both loop variables.
#include "checks/CExpressionChecks.h"
#include "checks/CLoopNestChecks.h"
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"
#include "frontend/c/ClangExpressions.h"

#include <map>
#include <optional>
#include <set>

namespace zq {

namespace {

unsigned declarationKey(CXCursor Decl) { return ClangSource::offsetOf(clang_getCursorLocation(Decl)) + 1; }

/// Every DeclRefExpr under C.
void collectReferences(CXCursor C, std::vector<CXCursor> &Out) {
  if (kindOf(C) == CXCursor_DeclRefExpr)
    Out.push_back(C);
  for (CXCursor K : childrenOf(C))
    collectReferences(K, Out);
}

/// How a pointer's target is written: `&x[s]`, `x[s]` (a row of a matrix
/// or of an array of pointers) or `x + s`.
enum class TargetForm { Address, Row, Sum };

struct PointerTarget {
  CXCursor Statement; // the declaration or assignment
  CXCursor Pointer;   // its declaration
  CXCursor Root;      // the declaration of the array it points into
  std::vector<CXCursor> Subscripts; // outermost first
  TargetForm Form = TargetForm::Address;
  std::vector<CXCursor> Accesses; // p[e] in the inner loop
};

/// A subscript as it reads as an operand of `+`.
bool needsParentheses(CXCursor E) {
  E = unparen(E);
  if (kindOf(E) == CXCursor_ConditionalOperator)
    return true;
  if (kindOf(E) != CXCursor_BinaryOperator)
    return false;
  CXBinaryOperatorKind B = binaryKind(E);
  return B != CXBinaryOperator_Add && B != CXBinaryOperator_Sub && B != CXBinaryOperator_Mul &&
         B != CXBinaryOperator_Div && B != CXBinaryOperator_Rem;
}

class PointerAssignmentWalker {
public:
  PointerAssignmentWalker(ClangSource &Src, CheckCollector &Out, CXCursor Function,
                          const ZQOpaqueFunction &Model)
      : Src(Src), Out(Out), Function(Function), Model(Model) {}

  void run(CXCursor Body) {
    std::vector<CXCursor> Refs;
    collectReferences(Body, Refs);
    for (CXCursor R : Refs)
      References[declarationKey(clang_getCursorReferenced(R))].push_back(R);
    assignments(Body);
    walk(Body);
  }

private:
  void assignments(CXCursor C) {
    std::vector<CXCursor> Ops = operands(C);
    if (binaryKind(C) == CXBinaryOperator_Assign && Ops.size() == 2 &&
        kindOf(unparen(Ops[0])) == CXCursor_DeclRefExpr)
      AssignedAt.insert(begin(unparen(Ops[0])));
    for (CXCursor K : childrenOf(C))
      assignments(K);
  }

  void walk(CXCursor C) {
    if (kindOf(C) == CXCursor_ForStmt)
      nest(C);
    for (CXCursor K : childrenOf(C))
      walk(K);
  }

  std::string text(CXCursor C) { return std::string(Src.text(clang_getCursorExtent(C))); }
  ZQOpaquePosition at(CXCursor C) { return Src.position(clang_getCursorLocation(C)); }
  static unsigned begin(CXCursor C) {
    return ClangSource::offsetOf(clang_getRangeStart(clang_getCursorExtent(C)));
  }
  static unsigned end(CXCursor C) {
    return ClangSource::offsetOf(clang_getRangeEnd(clang_getCursorExtent(C)));
  }

  const ScopeNode *countedLoop(CXCursor For) {
    return countedLoopAt(Model, Src.position(clang_getRangeStart(clang_getCursorExtent(For))));
  }

  void nest(CXCursor For) {
    ForParts Outer = Src.forParts(For);
    if (!Outer.Valid || kindOf(Outer.Body) != CXCursor_CompoundStmt)
      return;
    std::vector<CXCursor> Stmts = childrenOf(Outer.Body);
    if (Stmts.size() < 2 || kindOf(Stmts.back()) != CXCursor_ForStmt)
      return;
    CXCursor InnerFor = Stmts.back();
    const ScopeNode *OuterLoop = countedLoop(For), *InnerLoop = countedLoop(InnerFor);
    if (!OuterLoop || !InnerLoop)
      return;
    std::vector<PointerTarget> Targets;
    std::set<unsigned> Roots;
    for (size_t I = 0; I + 1 < Stmts.size(); ++I) {
      PointerTarget T;
      if (!assignment(Stmts[I], T) || !Roots.insert(declarationKey(T.Root)).second ||
          !indexedBy(T, *OuterLoop) || !onlyInInnerLoop(T, For, *OuterLoop, InnerFor))
        return;
      Targets.push_back(std::move(T));
    }
    report(For, *OuterLoop, *InnerLoop, Targets);
  }

  /// `T *p = e;` or `p = e;` of a local pointer and a target into an array.
  bool assignment(CXCursor S, PointerTarget &T) {
    CXCursor Value;
    if (kindOf(S) == CXCursor_DeclStmt) {
      std::vector<CXCursor> Decls = childrenOf(S);
      if (Decls.size() != 1 || kindOf(Decls[0]) != CXCursor_VarDecl)
        return false;
      T.Pointer = Decls[0];
      std::vector<CXCursor> Kids = childrenOf(Decls[0]);
      if (Kids.empty() || !clang_isExpression(kindOf(Kids.back())))
        return false;
      Value = Kids.back();
    } else {
      std::vector<CXCursor> Sides = operands(S);
      if (binaryKind(S) != CXBinaryOperator_Assign || Sides.size() != 2)
        return false;
      T.Pointer = namedVariable(Sides[0]);
      Value = Sides[1];
    }
    if (clang_Cursor_isNull(T.Pointer) || kindOf(T.Pointer) != CXCursor_VarDecl ||
        !isAutomatic(T.Pointer) || !isPointer(clang_getCursorType(T.Pointer)) ||
        clang_isVolatileQualifiedType(clang_getCursorType(T.Pointer)) || hasSideEffects(Value))
      return false;
    T.Statement = S;
    return target(unconverted(Value), T);
  }

  bool target(CXCursor E, PointerTarget &T) {
    E = unparen(E);
    std::vector<CXCursor> Ops = operands(E);
    if (unaryKind(E) == CXUnaryOperator_AddrOf && Ops.size() == 1) {
      T.Form = TargetForm::Address;
      return kindOf(unparen(Ops[0])) == CXCursor_ArraySubscriptExpr && elements(Ops[0], T);
    }
    if (kindOf(E) == CXCursor_ArraySubscriptExpr) {
      CXType Row = clang_getCanonicalType(clang_getCursorType(E));
      T.Form = TargetForm::Row;
      return (Row.kind == CXType_Pointer || Row.kind == CXType_ConstantArray) && elements(E, T);
    }
    if (binaryKind(E) == CXBinaryOperator_Add && Ops.size() == 2) {
      int Base = isInteger(clang_getCursorType(Ops[1])) ? 0 : 1;
      T.Form = TargetForm::Sum;
      T.Root = namedVariable(Ops[Base]);
      T.Subscripts = {unconverted(Ops[1 - Base])};
      return !clang_Cursor_isNull(T.Root) && isInteger(clang_getCursorType(Ops[1 - Base]));
    }
    return false;
  }

  /// x[s1][s2]...: the root variable and the subscripts.
  static bool elements(CXCursor E, PointerTarget &T) {
    E = unconverted(E);
    while (kindOf(E) == CXCursor_ArraySubscriptExpr) {
      std::vector<CXCursor> Ops = operands(E);
      if (Ops.size() != 2)
        return false;
      T.Subscripts.insert(T.Subscripts.begin(), unconverted(Ops[1]));
      E = unconverted(Ops[0]);
    }
    T.Root = namedVariable(E);
    return !clang_Cursor_isNull(T.Root);
  }

  /// The subscripts name the outer loop's variable, and no variable the
  /// loop changes otherwise.
  bool indexedBy(const PointerTarget &T, const ScopeNode &Outer) {
    bool Induction = false;
    std::vector<const Use *> Uses = Outer.allUses();
    for (CXCursor S : T.Subscripts) {
      std::vector<CXCursor> Refs;
      collectReferences(S, Refs);
      for (CXCursor R : Refs) {
        CXCursor D = clang_getCursorReferenced(R);
        if (kindOf(D) == CXCursor_EnumConstantDecl)
          continue;
        unsigned Offset = ClangSource::offsetOf(clang_getCursorLocation(D));
        if (Offset == Outer.Induction->Declaration.FileOffset) {
          Induction = true;
          continue;
        }
        // In C++ a call may change a variable it takes by reference.
        if (Src.language() != LangC && callsUnknownFunctions(Outer))
          return false;
        for (const Use *U : Uses)
          if (U->Var && U->Var->Declaration.FileOffset == Offset && U->Kind != UseKind::Read)
            return false;
      }
    }
    return Induction;
  }

  /// Every other reference to the pointer in the outer loop subscripts it
  /// in the inner loop, and the inner loop does not name the array
  /// otherwise. After the outer loop the pointer is assigned anew before
  /// any other use (when the loop is not nested in another one, whose next
  /// iteration would reach the uses before it).
  bool onlyInInnerLoop(PointerTarget &T, CXCursor Outer, const ScopeNode &OuterLoop,
                       CXCursor Inner) {
    auto Inside = [](CXCursor R, CXCursor Loop) {
      unsigned At = ClangSource::offsetOf(clang_getCursorLocation(R));
      return At >= begin(Loop) && At < end(Loop);
    };
    for (CXCursor R : References[declarationKey(T.Root)])
      if (Inside(R, Inner))
        return false;
    accesses(Inner, declarationKey(T.Pointer), T.Accesses);
    std::set<unsigned> Bases;
    for (CXCursor A : T.Accesses)
      Bases.insert(begin(A));
    unsigned Assigned = kindOf(T.Statement) == CXCursor_DeclStmt ? 0 : begin(T.Statement);
    auto Parent = OuterLoop.Parent.lock();
    bool Nested = Parent && Parent->IsLoop;
    std::optional<unsigned> After;
    for (CXCursor R : References[declarationKey(T.Pointer)]) {
      unsigned At = begin(R);
      if (!Inside(R, Outer)) {
        if (Nested)
          return false;
        if (At >= end(Outer) && (!After || At < *After))
          After = At;
      } else if (At != Assigned && !Bases.count(At)) {
        return false;
      }
    }
    if (After && !AssignedAt.count(*After))
      return false;
    return !T.Accesses.empty();
  }

  /// p[e] under C whose subscript does not name p.
  static void accesses(CXCursor C, unsigned Pointer, std::vector<CXCursor> &Out) {
    std::vector<CXCursor> Ops = operands(C);
    if (kindOf(C) == CXCursor_ArraySubscriptExpr && Ops.size() == 2) {
      CXCursor V = namedVariable(Ops[0]);
      if (!clang_Cursor_isNull(V) && declarationKey(V) == Pointer) {
        std::vector<CXCursor> Refs;
        collectReferences(Ops[1], Refs);
        for (CXCursor R : Refs)
          if (declarationKey(clang_getCursorReferenced(R)) == Pointer)
            return;
        Out.push_back(C);
        return;
      }
    }
    for (CXCursor K : childrenOf(C))
      accesses(K, Pointer, Out);
  }

  /// The access of the array that p[e] stands for.
  std::string direct(const PointerTarget &T, CXCursor Access) {
    CXCursor E = unconverted(operands(Access)[1]);
    std::string Index = needsParentheses(E) ? "(" + text(E) + ")" : text(E);
    std::string Out = spellingOf(T.Root);
    size_t Kept = T.Form == TargetForm::Row ? T.Subscripts.size() : T.Subscripts.size() - 1;
    for (size_t I = 0; I < Kept; ++I)
      Out += "[" + text(T.Subscripts[I]) + "]";
    if (T.Form == TargetForm::Row)
      return Out + "[" + Index + "]";
    CXCursor Last = T.Subscripts.back();
    std::optional<double> Zero = constantValue(Last);
    if (Zero && *Zero == 0)
      return Out + "[" + Index + "]";
    std::string Base = needsParentheses(Last) ? "(" + text(Last) + ")" : text(Last);
    return Out + "[" + Base + " + " + Index + "]";
  }

  /// A statement's text without its semicolon.
  std::string statementText(CXCursor S) {
    std::string Text = text(S);
    if (!Text.empty() && Text.back() == ';')
      Text.pop_back();
    return Text;
  }

  void report(CXCursor For, const ScopeNode &Outer, const ScopeNode &Inner,
              const std::vector<PointerTarget> &Targets) {
    std::string Pointers, Writes;
    for (size_t I = 0; I < Targets.size(); ++I) {
      const PointerTarget &T = Targets[I];
      std::string Sep = I == 0 ? "" : I + 1 == Targets.size() ? " and " : ", ";
      Pointers += Sep + "'" + spellingOf(T.Pointer) + "'";
      Writes += Sep + "'" + direct(T, T.Accesses.front()) + "' instead of '" +
                text(T.Accesses.front()) + "'";
    }
    ZQOpaqueCheck &C = Out.functionCheck(CheckPointerAssignment, at(For));
    C.Suggestion = "Index the arrays directly instead of through " + Pointers +
                   " so that the loops over '" + Outer.Induction->Name + "' and '" +
                   Inner.Induction->Name + "' are perfectly nested: write " + Writes;
    C.Context.ProcedureName = spellingOf(Function);
    C.Context.Procedure = at(Function);
    C.Context.OuterLoop = Outer.Begin;
    C.Context.InnerLoop = Inner.Begin;
    C.Context.Variable = at(Targets.front().Pointer);
    ZQOpaqueCheckRelatedCode Assignments;
    Assignments.Subtitle = "Pointer assignments between the loop headers";
    for (const PointerTarget &T : Targets)
      Assignments.Items.push_back({at(T.Statement), statementText(T.Statement)});
    C.mutableRelated().push_back(std::move(Assignments));
    for (const PointerTarget &T : Targets) {
      ZQOpaqueCheckRelatedCode Uses;
      Uses.Subtitle = "Accesses through '" + spellingOf(T.Pointer) + "'";
      for (CXCursor A : T.Accesses)
        Uses.Items.push_back({at(A), text(A)});
      C.mutableRelated().push_back(std::move(Uses));
    }
  }

  ClangSource &Src;
  CheckCollector &Out;
  CXCursor Function;
  const ZQOpaqueFunction &Model;
  std::map<unsigned, std::vector<CXCursor>> References; // by declaration
  std::set<unsigned> AssignedAt; // variables assigned by `v = e`, where v is written
};

} // namespace

std::vector<UnitCheck> detectCPointerAssignmentChecks(CXCursor Root, ClangSource &Src,
                                                      const TranslationUnit &Unit) {
  return checkDefinitions(Src, Unit, [&](CXCursor F, CXCursor Body, CheckCollector &Out) {
    if (const ZQOpaqueFunction *Model = modelOf(F, Src, Unit))
      PointerAssignmentWalker(Src, Out, F, *Model).run(Body);
  });
}

} // namespace zq
