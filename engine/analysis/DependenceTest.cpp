// Dependence test by difference constraints.
#include "analysis/DependenceTest.h"

#include "analysis/BoundForm.h"
#include "analysis/BoundsAnalysis.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <map>
#include <string>
#include <vector>

namespace zq {

namespace {

constexpr long long Infinity = std::numeric_limits<long long>::max() / 4;

// Difference constraints over numbered unknowns; unknown 0 is the value 0.
class Constraints {
public:
  Constraints() { Names.push_back("0"); }

  unsigned node(const std::string &Name) {
    for (unsigned I = 0; I < Names.size(); ++I)
      if (Names[I] == Name)
        return I;
    Names.push_back(Name);
    return static_cast<unsigned>(Names.size() - 1);
  }

  /// X - Y <= C.
  void atMost(unsigned X, unsigned Y, long long C) { Edges.push_back({Y, X, C}); }

  bool feasible() const {
    size_t N = Names.size();
    std::vector<std::vector<long long>> D(N, std::vector<long long>(N, Infinity));
    for (size_t I = 0; I < N; ++I)
      D[I][I] = 0;
    for (const Edge &E : Edges)
      D[E.From][E.To] = std::min(D[E.From][E.To], E.Weight);
    for (size_t K = 0; K < N; ++K)
      for (size_t I = 0; I < N; ++I)
        for (size_t J = 0; J < N; ++J)
          if (D[I][K] < Infinity && D[K][J] < Infinity && D[I][K] + D[K][J] < D[I][J])
            D[I][J] = D[I][K] + D[K][J];
    for (size_t I = 0; I < N; ++I)
      if (D[I][I] < 0)
        return false;
    return true;
  }

private:
  struct Edge {
    unsigned From, To;
    long long Weight;
  };
  std::vector<std::string> Names;
  std::vector<Edge> Edges;
};

// One copy of the loop nest around an access: its loops from the access's
// innermost loop out to the analysed loop.
struct Copy {
  std::string Tag; // "1" or "2"
  std::vector<const ScopeNode *> Chain;
};

bool writtenIn(const ScopeNode &Loop, const VarInfo *V) {
  return Loop.anyUse([&](const Use &U) { return U.Kind != UseKind::Read && U.Var.get() == V; });
}

bool writtenIn(const ScopeNode &Loop, const std::string &Name) {
  return Loop.anyUse([&](const Use &U) {
    return U.Kind != UseKind::Read && hasBoundName(U.Var->Name, Name, Loop.Lang);
  });
}

// F + K * G, without terms whose coefficient cancels.
void addScaled(BoundForm &F, const BoundForm &G, long long K) {
  F.Constant += K * G.Constant;
  for (auto &[N, C] : G.Names)
    if ((F.Names[N] += K * C) == 0)
      F.Names.erase(N);
}

const ScopeNode &functionBodyOf(const ScopeNode &Loop) {
  const ScopeNode *N = &Loop;
  while (auto P = N->Parent.lock())
    N = P.get();
  return *N;
}

// The values that assignments before the loop give to integer variables
// (ild = n + 1), by name: the only write of a local variable in its
// function, outside every conditional and loop, before the loop, where no
// variable of the value is written after it.
std::map<std::string, BoundForm> valuesBefore(const ScopeNode &Loop) {
  std::map<std::string, BoundForm> Out;
  std::vector<const Use *> All = functionBodyOf(Loop).allUses();
  auto WritesOf = [&](const VarInfo *V, unsigned After) {
    return std::count_if(All.begin(), All.end(), [&](const Use *U) {
      return U->Var.get() == V && U->Kind != UseKind::Read && U->Order >= After;
    });
  };
  for (const Use *W : All) {
    if (!W->Value || W->Kind != UseKind::Write || W->GuardBegin != 0 || W->Var->IsGlobal ||
        W->Where.FileOffset >= Loop.Begin.FileOffset || WritesOf(W->Var.get(), 0) != 1)
      continue;
    bool Stable = true;
    for (auto &[V, K] : W->Value->Coefficients)
      Stable = Stable && !V->IsGlobal && WritesOf(V, W->Order + 1) == 0;
    if (Stable)
      Out[boundName(W->Var->Name, Loop.Lang)] = boundOf(*W->Value, Loop.Lang);
  }
  return Out;
}

class Test {
public:
  explicit Test(const ScopeNode &Loop) : Loop(Loop) {}

  // The form with the values assignments before the loop give to the
  // variables it only reads (a few rounds, for values built on values).
  BoundForm withValues(BoundForm F) {
    if (!Values)
      Values = valuesBefore(Loop);
    for (int Round = 0; Round < 4; ++Round) {
      bool Changed = false;
      for (auto &[Name, Value] : *Values)
        if (F.Names.count(Name) && !writtenIn(Loop, Name)) {
          F = substitute(F, Name, Value);
          Changed = true;
        }
      if (!Changed)
        break;
    }
    return F;
  }

  // The range [Low, High] of the induction variable of N, a loop of the
  // copy, over forms of variables the loop does not change.
  std::optional<std::pair<BoundForm, BoundForm>> inductionRange(const Copy &C,
                                                                const ScopeNode &N) {
    std::optional<BoundForm> Lower = parseBound(N.LowerText, N.Lang),
                             Upper = parseBound(N.UpperText, N.Lang);
    if (!N.Countable || (N.Step != 1 && N.Step != -1) || !Lower || !Upper)
      return std::nullopt;
    BoundForm Low = withValues(*Lower), High = withValues(*Upper);
    High.Constant -= 1;
    for (const BoundForm *F : {&Low, &High})
      for (auto &[Name, K] : F->Names)
        if (writtenIn(Loop, Name) || inductionOf(C, Name))
          return std::nullopt;
    // A loop that provably never runs proves nothing worth reporting.
    if (BoundForm Span = difference(High, Low); Span.Names.empty() && Span.Constant < 0)
      return std::nullopt;
    return std::make_pair(Low, High);
  }

  static const ScopeNode *inductionOf(const Copy &C, const std::string &Name) {
    for (const ScopeNode *N : C.Chain)
      if (N->Induction && hasBoundName(N->Induction->Name, Name, N->Lang))
        return N;
    return nullptr;
  }

  // Whether the subscripts A (in copy CX) and B (in copy CY) differ in
  // every pair of iterations: the difference of their values, with the
  // values assignments before the loop give and each loop variable over
  // its range, is always below or always above zero
  // (work(ild-1+j) and work(illd-1+j) with ild = n+1, illd = 2*n+1, j in
  // 1..n).
  bool disjoint(const Copy &CX, const AffineForm &A, const Copy &CY, const AffineForm &B) {
    if (!A.Valid || !B.Valid || A.Indirect || B.Indirect)
      return false;
    BoundForm Low, High;
    for (int Side = 0; Side < 2; ++Side) {
      const Copy &C = Side ? CY : CX;
      long long Sign = Side ? -1 : 1;
      BoundForm F = withValues(boundOf(Side ? B : A, Loop.Lang));
      Low.Constant += Sign * F.Constant;
      High.Constant += Sign * F.Constant;
      for (auto &[Name, Coef] : F.Names) {
        long long K = Sign * Coef;
        if (const ScopeNode *N = inductionOf(C, Name)) {
          auto Range = inductionRange(C, *N);
          if (!Range)
            return false;
          addScaled(Low, K > 0 ? Range->first : Range->second, K);
          addScaled(High, K > 0 ? Range->second : Range->first, K);
          continue;
        }
        if (writtenIn(Loop, Name))
          return false;
        BoundForm Term;
        Term.Names[Name] = 1;
        addScaled(Low, Term, K);
        addScaled(High, Term, K);
      }
    }
    return (High.Names.empty() && High.Constant < 0) || (Low.Names.empty() && Low.Constant > 0);
  }

  // Some dimension where the two accesses never meet.
  bool disjointSomewhere(const PlacedAccess &X, const PlacedAccess &Y) {
    Copy CX{"1", {}}, CY{"2", {}};
    if (!chain(X.Loop, CX) || !chain(Y.Loop, CY) || X.U->Member != Y.U->Member ||
        X.U->Subscripts.size() != Y.U->Subscripts.size())
      return false;
    for (size_t D = 0; D < X.U->Subscripts.size(); ++D)
      if (!selectsPointer(*X.U, *Y.U, D) &&
          disjoint(CX, X.U->Subscripts[D], CY, Y.U->Subscripts[D]))
        return true;
    return false;
  }

  bool chain(const ScopeNode *Inner, Copy &C) {
    for (const ScopeNode *N = Inner; N; N = N->Parent.lock().get()) {
      C.Chain.push_back(N);
      if (N == &Loop)
        return true;
    }
    return false;
  }

  // The unknown of a name in a copy: an induction variable of its chain,
  // or a variable the loop does not change; none for anything else.
  std::optional<unsigned> unknown(Constraints &S, const Copy &C, const std::string &Name) {
    for (const ScopeNode *N : C.Chain)
      if (N->Induction && hasBoundName(N->Induction->Name, Name, N->Lang))
        return S.node(Name + "#" + (N == &Loop ? C.Tag : C.Tag + std::to_string(N->Depth)));
    if (writtenIn(Loop, Name))
      return std::nullopt;
    return S.node(Name);
  }

  // A form that is one unknown plus a constant, or a constant (unknown 0).
  std::optional<std::pair<unsigned, long long>> term(Constraints &S, const Copy &C,
                                                     const BoundForm &F) {
    if (F.Names.empty())
      return std::make_pair(0u, F.Constant);
    if (F.Names.size() != 1 || F.Names.begin()->second != 1)
      return std::nullopt;
    auto U = unknown(S, C, F.Names.begin()->first);
    if (!U)
      return std::nullopt;
    return std::make_pair(*U, F.Constant);
  }

  // Lower <= v < Upper for every loop of the copy; bounds that are not one
  // unknown plus a constant say nothing.
  bool bounds(Constraints &S, const Copy &C) {
    for (const ScopeNode *N : C.Chain) {
      if (!N->Induction || !N->Countable || (N->Step != 1 && N->Step != -1))
        return false;
      auto V = unknown(S, C, boundName(N->Induction->Name, N->Lang));
      if (!V)
        return false;
      if (auto L = parseBound(N->LowerText, N->Lang))
        if (auto T = term(S, C, *L))
          S.atMost(T->first, *V, -T->second); // lower - v <= 0
      if (auto U = parseBound(N->UpperText, N->Lang))
        if (auto T = term(S, C, *U))
          S.atMost(*V, T->first, T->second - 1); // v - upper <= -1
    }
    return true;
  }

  // The loops around the analysed one hold their variables within their
  // bounds while it runs (j < i inside "for (j = 0; j < i; j++)"): one
  // value for both copies. Loops whose names the nest reuses, whose bounds
  // change inside them, or whose variable the loop writes say nothing.
  void context(Constraints &S, const Copy &CX, const Copy &CY) {
    std::vector<std::string> Inner;
    for (const Copy *C : {&CX, &CY})
      for (const ScopeNode *N : C->Chain)
        if (N->Induction)
          Inner.push_back(boundName(N->Induction->Name, N->Lang));
    auto Reused = [&](const std::string &Name) {
      return std::find(Inner.begin(), Inner.end(), Name) != Inner.end();
    };
    for (auto N = Loop.Parent.lock(); N && N->IsLoop; N = N->Parent.lock()) {
      if (!N->Induction || !N->Countable || (N->Step != 1 && N->Step != -1))
        continue;
      std::string V = boundName(N->Induction->Name, N->Lang);
      if (Reused(V) || writtenIn(Loop, V))
        continue;
      auto Usable = [&](const std::optional<BoundForm> &F) {
        if (!F)
          return false;
        for (auto &[Name, K] : F->Names)
          if (Reused(Name) || writtenIn(*N, Name))
            return false;
        return true;
      };
      std::optional<BoundForm> Lower = parseBound(N->LowerText, N->Lang),
                               Upper = parseBound(N->UpperText, N->Lang);
      unsigned Node = S.node(V);
      if (Usable(Lower))
        if (auto T = term(S, CX, *Lower))
          S.atMost(T->first, Node, -T->second);
      if (Usable(Upper))
        if (auto T = term(S, CX, *Upper))
          S.atMost(Node, T->first, T->second - 1);
    }
  }

  // Subscripts equal dimension by dimension, where both are one unknown
  // plus a constant.
  bool equal(Constraints &S, const Copy &CX, const Use &X, const Copy &CY, const Use &Y) {
    if (X.Subscripts.size() != Y.Subscripts.size() || X.Member != Y.Member)
      return false;
    for (size_t D = 0; D < X.Subscripts.size(); ++D) {
      const AffineForm &A = X.Subscripts[D], &B = Y.Subscripts[D];
      if (!A.Valid || !B.Valid || A.Indirect || B.Indirect || selectsPointer(X, Y, D))
        continue;
      for (const AffineForm *F : {&A, &B})
        for (auto &[V, K] : F->Coefficients)
          if (writtenIn(Loop, V) && !isInduction(CX, V) && !isInduction(CY, V))
            return false;
      auto TA = term(S, CX, boundOf(A, Loop.Lang)), TB = term(S, CY, boundOf(B, Loop.Lang));
      if (!TA || !TB)
        continue;
      // a + ca = b + cb: a - b <= cb - ca and b - a <= ca - cb.
      S.atMost(TA->first, TB->first, TB->second - TA->second);
      S.atMost(TB->first, TA->first, TA->second - TB->second);
    }
    return true;
  }

  // A dimension that selects a pointer kept in an element (list[i]->x):
  // different elements may hold one pointer, so unequal subscripts there
  // say nothing about the objects.
  static bool selectsPointer(const Use &X, const Use &Y, size_t D) {
    return D < X.PointerSubscripts || D < Y.PointerSubscripts;
  }

  static bool isInduction(const Copy &C, const VarInfo *V) {
    for (const ScopeNode *N : C.Chain)
      if (N->Induction.get() == V)
        return true;
    return false;
  }

  // The constant range of an inner loop's induction variable, from a
  // constant lower bound and trip count.
  static std::optional<std::pair<long long, long long>> constantRange(const Copy &C,
                                                                      const VarInfo *V) {
    for (const ScopeNode *N : C.Chain) {
      if (N->Induction.get() != V)
        continue;
      auto Lower = parseBound(N->LowerText, N->Lang);
      if (!N->Countable || !N->TripCount || *N->TripCount <= 0 || !Lower || !Lower->Names.empty() ||
          N->Step != 1)
        return std::nullopt;
      return std::make_pair(Lower->Constant, Lower->Constant + *N->TripCount - 1);
    }
    return std::nullopt;
  }

  // One dimension a0 + K*i + sum(a*v), b0 + K*i' + sum(b*w), over inner
  // loops of constant ranges: in two iterations i != i' the induction
  // terms differ by at least |K|; when the rest can never make that up,
  // the subscripts never meet (col[3*i + k] with k from 0 to 2).
  bool apart(const Copy &CX, const AffineForm &A, const Copy &CY, const AffineForm &B) const {
    const VarInfo *Ind = Loop.Induction.get();
    long long K = A.coefficientOf(Ind);
    if (!A.Valid || !B.Valid || !K || B.coefficientOf(Ind) != K || Loop.Step != 1)
      return false;
    long long Low = A.Constant - B.Constant, High = Low;
    for (int Side = 0; Side < 2; ++Side) {
      const AffineForm &F = Side ? B : A;
      const Copy &C = Side ? CY : CX;
      long long Sign = Side ? -1 : 1;
      for (auto &[V, Coef] : F.Coefficients) {
        if (V == Ind)
          continue;
        if (!writtenIn(Loop, V)) {
          // An invariant: it must cancel with the other side.
          if (A.coefficientOf(V) != B.coefficientOf(V))
            return false;
          continue;
        }
        auto Range = constantRange(C, V);
        if (!Range)
          return false;
        long long T1 = Sign * Coef * Range->first, T2 = Sign * Coef * Range->second;
        Low += std::min(T1, T2);
        High += std::max(T1, T2);
      }
    }
    long long Need = K < 0 ? -K : K;
    return -Need < Low && High < Need;
  }

  // Whether X and Y can touch one element in any two iterations, the
  // same one included.
  bool mayMeet(const PlacedAccess &X, const PlacedAccess &Y) {
    if (!Loop.Induction || !Loop.Countable)
      return true;
    if (disjointSomewhere(X, Y))
      return false;
    Constraints S;
    Copy CX{"1", {}}, CY{"2", {}};
    if (!chain(X.Loop, CX) || !chain(Y.Loop, CY) || !bounds(S, CX) || !bounds(S, CY) ||
        !equal(S, CX, *X.U, CY, *Y.U))
      return true;
    context(S, CX, CY);
    return S.feasible();
  }

  // With Inner set, only pairs of iterations whose order Inner reverses
  // count: iteration 1 before iteration 2 of Loop, and after it in Inner.
  bool mayConflict(const PlacedAccess &X, const PlacedAccess &Y,
                   const ScopeNode *Inner = nullptr) {
    if (!Loop.Induction || !Loop.Countable)
      return true;
    {
      Copy CX{"1", {}}, CY{"2", {}};
      if (chain(X.Loop, CX) && chain(Y.Loop, CY) && X.U->Member == Y.U->Member &&
          X.U->Subscripts.size() == Y.U->Subscripts.size())
        for (size_t D = 0; D < X.U->Subscripts.size(); ++D)
          if (!selectsPointer(*X.U, *Y.U, D) &&
              apart(CX, X.U->Subscripts[D], CY, Y.U->Subscripts[D]))
            return false;
    }
    if (disjointSomewhere(X, Y))
      return false;
    std::string Ind = boundName(Loop.Induction->Name, Loop.Lang);
    // Iteration 1 before iteration 2, then after it.
    for (int Order = 0; Order < 2; ++Order) {
      Constraints S;
      Copy CX{"1", {}}, CY{"2", {}};
      if (!chain(X.Loop, CX) || !chain(Y.Loop, CY) || !bounds(S, CX) || !bounds(S, CY) ||
          !equal(S, CX, *X.U, CY, *Y.U))
        return true;
      context(S, CX, CY);
      unsigned I1 = S.node(Ind + "#1"), I2 = S.node(Ind + "#2");
      if (Order == 0)
        S.atMost(I1, I2, -1);
      else
        S.atMost(I2, I1, -1);
      if (Inner) {
        if (!Inner->Induction)
          return true;
        std::string J = boundName(Inner->Induction->Name, Inner->Lang);
        std::string Level = std::to_string(Inner->Depth);
        unsigned J1 = S.node(J + "#1" + Level), J2 = S.node(J + "#2" + Level);
        if (Order == 0)
          S.atMost(J2, J1, -1);
        else
          S.atMost(J1, J2, -1);
      }
      if (S.feasible())
        return true;
    }
    return false;
  }

private:
  const ScopeNode &Loop;
  std::optional<std::map<std::string, BoundForm>> Values;
};

} // namespace

bool mayConflictAcrossIterations(const ScopeNode &Loop, const PlacedAccess &X,
                                 const PlacedAccess &Y) {
  if (!X.U->IsElement || !Y.U->IsElement)
    return true;
  if (X.U->Var == Y.U->Var && (leavesDimension(*X.U, *X.Loop) || leavesDimension(*Y.U, *Y.Loop))) {
    // Compare the offsets of the elements in memory instead.
    std::optional<AffineForm> OX = flattenedOffset(*X.U), OY = flattenedOffset(*Y.U);
    if (!OX || !OY)
      return true;
    Use FX = *X.U, FY = *Y.U;
    FX.Subscripts = {std::move(*OX)};
    FY.Subscripts = {std::move(*OY)};
    return Test(Loop).mayConflict({&FX, X.Loop}, {&FY, Y.Loop});
  }
  return mayConflictDimensionwise(Loop, X, Y);
}

bool mayConflictDimensionwise(const ScopeNode &Loop, const PlacedAccess &X,
                              const PlacedAccess &Y) {
  if (!X.U->IsElement || !Y.U->IsElement)
    return true;
  return Test(Loop).mayConflict(X, Y);
}

bool mayTouchSameElement(const ScopeNode &Loop, const PlacedAccess &X, const PlacedAccess &Y) {
  if (!X.U->IsElement || !Y.U->IsElement)
    return true;
  if (X.U->Var == Y.U->Var && (leavesDimension(*X.U, *X.Loop) || leavesDimension(*Y.U, *Y.Loop)))
    return true;
  return Test(Loop).mayMeet(X, Y);
}

bool mayDependAcrossInterchange(const ScopeNode &Outer, const ScopeNode &Inner,
                                const PlacedAccess &X, const PlacedAccess &Y) {
  if (!X.U->IsElement || !Y.U->IsElement)
    return true;
  return Test(Outer).mayConflict(X, Y, &Inner);
}

} // namespace zq
