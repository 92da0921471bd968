// Pointers associated between the headers of two Fortran loops (28):
//
//   do j = 1, n
//     p => a(:, j)
//     do i = 1, n
//       p(i) = ...
//
// The association is the only statement that keeps the nest from being
// perfectly nested; writing `a(i, j)` lets the compiler interchange,
// collapse or tile the loops and see the accesses' dependences on both
// loop variables.
#include "checks/Detectors.h"
#include "checks/FortranUnits.h"

#include <algorithm>
#include <set>

namespace zq {

namespace {

struct Association {
  SyntaxNode Statement{};
  const VarInfo *Pointer = nullptr;
  const VarInfo *Root = nullptr;
  std::vector<std::string> Arguments; // the section's, ":" for the walked one
  size_t Walked = 0;
  std::vector<const Use *> Accesses;
};

bool insideLoop(const ZQOpaquePosition &P, const ScopeNode &Loop) {
  return P.FileOffset >= Loop.Begin.FileOffset && P.FileOffset <= Loop.End.FileOffset;
}

class FortranPointerAssignmentChecks final : public CheckDetector {
public:
  void source(const FortranSource &Source, CheckCollector &Out) const override {
    std::optional<FortranReader> Own;
    const FortranReader &R = readerOf(Source, Own);
    for (const auto &U : R.units()) {
      const ZQOpaqueFunction *F = R.functionOf(*U);
      if (!F)
        continue;
      Unit Context{R, *U, *F, F->Body->allUses(), R.declarators(*U), {}};
      for (SyntaxNode N : U->Nodes)
        if (is(N, "pointer_association_statement"))
          Context.Associations.insert(R.at(N).FileOffset);
      for (SyntaxNode N : U->Nodes)
        if (is(N, "do_loop"))
          nest(Context, N, Out);
    }
  }

private:
  struct Unit {
    const FortranReader &R;
    const FortranUnit &U;
    const ZQOpaqueFunction &F;
    std::vector<const Use *> Uses;
    std::vector<FortranDeclarator> Declarators;
    std::set<uint64_t> Associations; // where pointer association statements begin
  };

  static void nest(const Unit &C, SyntaxNode Do, CheckCollector &Out) {
    std::vector<SyntaxNode> Stmts;
    for (SyntaxNode K : namedChildren(Do))
      if (!is(K, "do_statement") && !is(K, "end_do_loop_statement") && !is(K, "end_of_statement"))
        Stmts.push_back(K);
    if (Stmts.size() < 2 || !is(Stmts.back(), "do_loop"))
      return;
    const ScopeNode *Outer = countedLoopAt(C.F, C.R.at(Do));
    const ScopeNode *Inner = countedLoopAt(C.F, C.R.at(Stmts.back()));
    if (!Outer || !Inner)
      return;
    std::vector<Association> Found;
    std::set<const VarInfo *> Roots;
    for (size_t I = 0; I + 1 < Stmts.size(); ++I) {
      Association A;
      if (!association(C, Stmts[I], *Outer, A) || !Roots.insert(A.Root).second ||
          !onlyInInnerLoop(C, *Outer, *Inner, A))
        return;
      Found.push_back(std::move(A));
    }
    report(C, *Outer, *Inner, Found, Out);
  }

  /// `p => a(..., :, ...)` of a local pointer, a section along one
  /// dimension of an array whose lower bound there is 1, at subscripts
  /// that name the outer loop's variable and nothing else it changes.
  static bool association(const Unit &C, SyntaxNode S, const ScopeNode &Outer, Association &A) {
    if (!is(S, "pointer_association_statement"))
      return false;
    std::vector<SyntaxNode> K = namedChildrenOf(S);
    if (K.size() != 2 || !is(K[0], "identifier") || !is(K[1], "call_expression"))
      return false;
    std::vector<SyntaxNode> Target = namedChildrenOf(K[1]);
    if (Target.size() != 2 || !is(Target[0], "identifier") || !is(Target[1], "argument_list"))
      return false;
    const Use *P = useAt(C.Uses, C.R.at(K[0]), /*Changing=*/true);
    const Use *X = useAt(C.Uses, C.R.at(Target[0]));
    if (!P || !X || P->Var->IsParameter || P->Var->IsGlobal)
      return false;
    A.Statement = S;
    A.Pointer = P->Var.get();
    A.Root = X->Var.get();
    bool Induction = false, Walked = false;
    std::vector<const Use *> Changes;
    for (const Use *U : Outer.allUses())
      if (U->Kind != UseKind::Read)
        Changes.push_back(U);
    std::vector<SyntaxNode> Arguments = namedChildrenOf(Target[1]);
    for (size_t I = 0; I < Arguments.size(); ++I) {
      SyntaxNode Arg = Arguments[I];
      if (is(Arg, "extent_specifier")) {
        if (Walked || compactText(C.R.text(Arg)) != ":")
          return false;
        Walked = true;
        A.Walked = I;
        A.Arguments.push_back(":");
        continue;
      }
      std::vector<SyntaxNode> Names;
      if (!subscriptNames(Arg, Names))
        return false;
      for (SyntaxNode N : Names) {
        std::string Name = C.R.lower(N);
        if (sameName(LangFortran, Name, Outer.Induction->Name)) {
          Induction = true;
          continue;
        }
        if (std::any_of(Changes.begin(), Changes.end(), [&](const Use *U) {
              return sameName(LangFortran, U->Var->Name, Name);
            }))
          return false;
      }
      A.Arguments.push_back(std::string(C.R.text(Arg)));
    }
    return Induction && Walked && lowerBoundOne(C, A);
  }

  /// The names of a subscript made of names, literals and arithmetic; false
  /// for anything else (function references, elements, sections).
  static bool subscriptNames(SyntaxNode N, std::vector<SyntaxNode> &Names) {
    if (is(N, "identifier")) {
      Names.push_back(N);
      return true;
    }
    if (is(N, "number_literal"))
      return true;
    if (!is(N, "math_expression") && !is(N, "unary_expression") &&
        !is(N, "parenthesized_expression"))
      return false;
    for (SyntaxNode K : namedChildren(N))
      if (!is(K, "operator") && !subscriptNames(K, Names))
        return false;
    return true;
  }

  /// The walked dimension of the array starts at 1, so that `p(i)` is
  /// `a(i, j)`: an explicit extent without a lower bound or with 1, or an
  /// assumed shape of a dummy argument.
  static bool lowerBoundOne(const Unit &C, const Association &A) {
    for (const FortranDeclarator &D : C.Declarators) {
      if (!sameName(LangFortran, D.LowerName, A.Root->Name))
        continue;
      std::vector<SyntaxNode> Extents = declaredExtents(D.Declarator, D.Statement, C.R.tree());
      if (Extents.size() != A.Arguments.size())
        return false;
      SyntaxNode E = Extents[A.Walked];
      if (!is(E, "extent_specifier"))
        return true;
      std::string Text = compactText(C.R.text(E));
      if (Text == ":")
        return A.Root->IsParameter &&
               std::none_of(D.Attributes.begin(), D.Attributes.end(), [&](SyntaxNode At) {
                 std::string W = C.R.attributeWord(At);
                 return W == "allocatable" || W == "pointer";
               });
      return Text.rfind("1:", 0) == 0;
    }
    return false;
  }

  /// Every other use of the pointer in the outer loop is an element of it
  /// in the inner loop, and the inner loop does not use the array
  /// otherwise. After the outer loop the pointer is associated anew before
  /// any other use (when the loop is not nested in another one, whose next
  /// iteration would reach the uses before it).
  static bool onlyInInnerLoop(const Unit &C, const ScopeNode &Outer, const ScopeNode &Inner,
                              Association &A) {
    ZQOpaquePosition At = C.R.at(A.Statement);
    auto Parent = Outer.Parent.lock();
    bool Nested = Parent && Parent->IsLoop;
    const Use *After = nullptr;
    for (const Use *U : C.Uses) {
      if (U->Var.get() == A.Root && insideLoop(U->Where, Inner))
        return false;
      if (U->Var.get() != A.Pointer || U->Where.FileOffset == At.FileOffset)
        continue;
      if (!insideLoop(U->Where, Outer)) {
        if (Nested)
          return false;
        if (U->Where.FileOffset > Outer.End.FileOffset && (!After || U->Order < After->Order))
          After = U;
        continue;
      }
      if (!insideLoop(U->Where, Inner) || !U->IsElement || U->Subscripts.size() != 1 || U->Escapes ||
          !U->Member.empty())
        return false;
      A.Accesses.push_back(U);
    }
    if (After && !C.Associations.count(After->Where.FileOffset))
      return false;
    return !A.Accesses.empty();
  }

  static std::string element(const Use &U) {
    return U.Var->Name + "(" + U.Subscripts.front().Text + ")";
  }

  static std::string direct(const Association &A, const Use &Access) {
    std::string Out = A.Root->Name + "(";
    for (size_t I = 0; I < A.Arguments.size(); ++I)
      Out += (I ? ", " : "") + (I == A.Walked ? Access.Subscripts.front().Text : A.Arguments[I]);
    return Out + ")";
  }

  static void report(const Unit &C, const ScopeNode &Outer, const ScopeNode &Inner,
                     const std::vector<Association> &Found, CheckCollector &Out) {
    std::string Pointers, Writes;
    for (size_t I = 0; I < Found.size(); ++I) {
      const Association &A = Found[I];
      std::string Sep = I == 0 ? "" : I + 1 == Found.size() ? " and " : ", ";
      Pointers += Sep + "'" + A.Pointer->Name + "'";
      Writes += Sep + "'" + direct(A, *A.Accesses.front()) + "' instead of '" +
                element(*A.Accesses.front()) + "'";
    }
    ZQOpaqueCheck &K = Out.functionCheck(CheckPointerAssignment, Outer.Begin);
    K.Suggestion = "Index the arrays directly instead of through " + Pointers +
                   " so that the loops over '" + Outer.Induction->Name + "' and '" +
                   Inner.Induction->Name + "' are perfectly nested: write " + Writes;
    C.R.setProcedure(K.Context, C.U);
    K.Context.OuterLoop = Outer.Begin;
    K.Context.InnerLoop = Inner.Begin;
    K.Context.Variable = Found.front().Pointer->Declaration;
    ZQOpaqueCheckRelatedCode Associations;
    Associations.Subtitle = "Pointer assignments between the loop headers";
    for (const Association &A : Found)
      Associations.Items.push_back({C.R.at(A.Statement), std::string(C.R.text(A.Statement))});
    K.mutableRelated().push_back(std::move(Associations));
    for (const Association &A : Found) {
      ZQOpaqueCheckRelatedCode Uses;
      Uses.Subtitle = "Accesses through '" + A.Pointer->Name + "'";
      for (const Use *U : A.Accesses)
        Uses.Items.push_back({U->Where, element(*U)});
      K.mutableRelated().push_back(std::move(Uses));
    }
  }
};

} // namespace

std::unique_ptr<CheckDetector> makeFortranPointerAssignmentChecks() {
  return std::make_unique<FortranPointerAssignmentChecks>();
}

} // namespace zq
