// Loop distribution over the statement dependence graph.
#include "analysis/LoopDistribution.h"

#include "analysis/BoundsAnalysis.h"
#include "analysis/DependenceTest.h"
#include "zq/Model.h"

#include <algorithm>
#include <map>
#include <set>

namespace zq {

namespace {

// Bodies longer than this are left alone: the graph is cubic in its size.
constexpr size_t MaximumStatements = 64;

bool writes(const Use &U) { return U.Kind != UseKind::Read; }

class Distributor {
public:
  Distributor(const ScopeNode &L, const ZQOpaqueAnalyzedSection &Section)
      : L(L), Section(Section) {}

  std::optional<LoopDistribution> run() {
    if (!L.IsLoop || !L.Children.empty() || !L.Countable || !L.Induction ||
        (L.Step != 1 && L.Step != -1) || L.HasEarlyExit || L.HasUnknownCalls ||
        L.HasConditionals || L.HasArrayOperations || !statements())
      return std::nullopt;
    size_t N = Out.Statements.size();
    Edge.assign(N, std::vector<char>(N, 0));
    SelfCarried.assign(N, 0);
    // Variables in the order of their first use, never by address: the
    // dependences found first name the blocking one and the scalars to
    // promote, and the report must read the same on every run.
    std::vector<std::pair<const VarInfo *, std::vector<const Use *>>> ByVar;
    {
      std::vector<const Use *> All;
      for (const LoopStatement &S : Out.Statements)
        All.insert(All.end(), S.Uses.begin(), S.Uses.end());
      std::sort(All.begin(), All.end(),
                [](const Use *A, const Use *B) { return A->Order < B->Order; });
      std::map<const VarInfo *, size_t> Slot;
      for (const Use *U : All) {
        auto [It, New] = Slot.try_emplace(U->Var.get(), ByVar.size());
        if (New)
          ByVar.push_back({U->Var.get(), {}});
        ByVar[It->second].second.push_back(U);
      }
    }
    for (auto &[V, Uses] : ByVar) {
      std::sort(Uses.begin(), Uses.end(), [](const Use *A, const Use *B) { return A->Order < B->Order; });
      bool Elements = Uses.front()->IsElement;
      for (const Use *U : Uses)
        if (U->IsElement != Elements || U->Escapes)
          return std::nullopt;
      if (std::none_of(Uses.begin(), Uses.end(), [](const Use *U) { return writes(*U); }))
        continue;
      int Compute = computeOf(*V);
      if (Compute == ZQComputePattern_Reduction)
        continue; // partial results combine in any order, split or not
      bool Known = Elements ? elementEdges(Uses) : scalarEdges(*V, Uses, Compute);
      if (!Known)
        return std::nullopt;
    }
    order();
    return std::move(Out);
  }

private:
  // The statements that write something, by statement number; the loop's
  // own header (the statement that steps the induction variable) left out.
  bool statements() {
    const VarInfo *Ind = L.Induction.get();
    std::map<unsigned, std::vector<const Use *>> ByStatement;
    for (const Use &U : L.uses())
      ByStatement[U.Statement].push_back(&U);
    for (auto &[Index, Uses] : ByStatement) {
      bool Header = false, Writes = false;
      for (const Use *U : Uses) {
        Header = Header || (U->Var.get() == Ind && writes(*U));
        Writes = Writes || (U->Var.get() != Ind && writes(*U));
      }
      if (Header && Writes)
        return false; // the header steps other variables too
      if (Header || !Writes) {
        // The header and conditions must not read what the body changes.
        for (const Use *U : Uses)
          if (U->Var.get() != Ind && writtenInLoop(U->Var.get()))
            return false;
        continue;
      }
      LoopStatement S;
      S.Index = Index;
      S.Where = Uses.front()->Where;
      for (const Use *U : Uses) {
        if (U->Where.FileOffset < S.Where.FileOffset)
          S.Where = U->Where;
        if (U->Var.get() != Ind) {
          S.Uses.push_back(U);
          NodeOf[U] = static_cast<unsigned>(Out.Statements.size());
        }
      }
      Out.Statements.push_back(std::move(S));
    }
    return Out.Statements.size() >= 2 && Out.Statements.size() <= MaximumStatements;
  }

  int computeOf(const VarInfo &V) const {
    for (const ZQOpaqueUsedVariable &UV : Section.Variables)
      if (UV.Var.get() == &V)
        return UV.Compute;
    return ZQComputePattern_LoopCarriedDependencies;
  }

  void carried(const Use *From, const Use *To) {
    unsigned A = NodeOf.at(From), B = NodeOf.at(To);
    if (A == B)
      SelfCarried[A] = 1;
    else
      Edge[A][B] = 1;
    Carried.push_back({A, B, {From, To}});
  }

  void forward(const Use *X, const Use *Y) {
    unsigned A = NodeOf.at(X), B = NodeOf.at(Y);
    if (A != B)
      Edge[std::min(A, B)][std::max(A, B)] = 1;
  }

  // A scalar: a temporary that each iteration writes before it reads it
  // passes values forward within the iteration only; a recurrence ties
  // every statement that touches it into one cycle.
  bool scalarEdges(const VarInfo &V, const std::vector<const Use *> &Uses, int Compute) {
    bool Temporary = Compute == ZQComputePattern_None && Uses.front()->Kind == UseKind::Write;
    if (Compute != ZQComputePattern_None && Compute != ZQComputePattern_Recurrence)
      return false;
    for (size_t I = 0; I < Uses.size(); ++I)
      for (size_t J = I + 1; J < Uses.size(); ++J)
        if (writes(*Uses[I]) || writes(*Uses[J]))
          forward(Uses[I], Uses[J]);
    Scalars.push_back(&V);
    if (Temporary)
      return true;
    // The value of the last write reaches the first use of the next iteration.
    const Use *Last = nullptr;
    for (const Use *U : Uses)
      if (writes(*U))
        Last = U;
    for (const Use *U : Uses)
      carried(Last, U);
    return true;
  }

  // Array elements: the dependence test decides whether two accesses meet
  // in different iterations, their distance in which direction.
  bool elementEdges(const std::vector<const Use *> &Uses) {
    for (size_t I = 0; I < Uses.size(); ++I)
      for (size_t J = I; J < Uses.size(); ++J) {
        const Use *X = Uses[I], *Y = Uses[J];
        if (!writes(*X) && !writes(*Y))
          continue;
        std::optional<long long> D = distance(*X, *Y);
        if (I != J && (!D || *D == 0))
          forward(X, Y);
        if (!mayConflictAcrossIterations(L, {X, &L}, {Y, &L}))
          continue;
        // Y touches in iteration i + D*Step what X touches in iteration i.
        if (!D || *D == 0) {
          carried(X, Y);
          carried(Y, X);
        } else if (*D * L.Step > 0) {
          carried(X, Y);
        } else {
          carried(Y, X);
        }
      }
    return true;
  }

  // The distance D in values of the induction variable such that Y at
  // i + D touches the element X touches at i, when the two accesses walk
  // the array in step (the same factors in every dimension).
  std::optional<long long> distance(const Use &X, const Use &Y) const {
    const VarInfo *Ind = L.Induction.get();
    if (X.Subscripts.size() != Y.Subscripts.size() || X.Member != Y.Member ||
        leavesDimension(X, L) || leavesDimension(Y, L))
      return std::nullopt;
    std::optional<long long> D;
    for (size_t K = 0; K < X.Subscripts.size(); ++K) {
      const AffineForm &A = X.Subscripts[K], &B = Y.Subscripts[K];
      if (!A.Valid || !B.Valid || A.Indirect || B.Indirect || A.Coefficients != B.Coefficients)
        return std::nullopt;
      for (auto &[V, C] : A.Coefficients)
        if (V != Ind && writtenInLoop(V))
          return std::nullopt;
      long long C = A.coefficientOf(Ind), Diff = A.Constant - B.Constant;
      if (!C) {
        if (Diff)
          return std::nullopt;
        continue;
      }
      if (Diff % C || (D && *D != Diff / C))
        return std::nullopt;
      D = Diff / C;
    }
    return D;
  }

  bool writtenInLoop(const VarInfo *V) const {
    return std::any_of(L.uses().begin(), L.uses().end(),
                       [&](const Use &U) { return U.Var.get() == V && writes(U); });
  }

  // The components of the graph, run in an order that respects every edge
  // and keeps components of one kind together where the edges allow.
  void order() {
    size_t N = Out.Statements.size();
    std::vector<std::vector<char>> Reach = Edge;
    for (size_t K = 0; K < N; ++K)
      for (size_t I = 0; I < N; ++I)
        if (Reach[I][K])
          for (size_t J = 0; J < N; ++J)
            Reach[I][J] = Reach[I][J] || Reach[K][J];
    std::vector<unsigned> Component(N);
    std::vector<std::vector<unsigned>> Members;
    for (size_t I = 0; I < N; ++I) {
      size_t C = 0;
      while (C < Members.size() &&
             !(Reach[I][Members[C].front()] && Reach[Members[C].front()][I]))
        ++C;
      if (C == Members.size())
        Members.emplace_back();
      Members[C].push_back(static_cast<unsigned>(I));
      Component[I] = static_cast<unsigned>(C);
    }
    std::vector<char> Sequential(Members.size(), 0), Done(Members.size(), 0);
    for (size_t C = 0; C < Members.size(); ++C)
      for (unsigned I : Members[C])
        Sequential[C] = Sequential[C] || Members[C].size() > 1 || SelfCarried[I];
    auto Ready = [&](size_t C) {
      for (unsigned I = 0; I < N; ++I)
        for (unsigned J : Members[C])
          if (Edge[I][J] && Component[I] != C && !Done[Component[I]])
            return false;
      return true;
    };
    for (size_t Emitted = 0; Emitted < Members.size(); ++Emitted) {
      // The first ready component, of the kind of the loop being filled if any.
      std::optional<size_t> Pick, Same;
      for (size_t C = 0; C < Members.size(); ++C) {
        if (Done[C] || !Ready(C))
          continue;
        if (!Pick)
          Pick = C;
        if (!Same && !Out.Loops.empty() && Out.Loops.back().Sequential == bool(Sequential[C]))
          Same = C;
      }
      if (Same)
        Pick = Same;
      Done[*Pick] = 1;
      if (Out.Loops.empty() || Out.Loops.back().Sequential != bool(Sequential[*Pick]))
        Out.Loops.push_back({bool(Sequential[*Pick]), {}});
      std::vector<unsigned> &S = Out.Loops.back().Statements;
      S.insert(S.end(), Members[*Pick].begin(), Members[*Pick].end());
      std::sort(S.begin(), S.end());
    }
    for (const DistributedLoop &D : Out.Loops) {
      if (!D.Sequential)
        continue;
      for (const Placed &P : Carried)
        if (Component[P.From] == Component[P.To] &&
            std::count(D.Statements.begin(), D.Statements.end(), P.From)) {
          Out.Blocking = P.Dependence;
          break;
        }
      break;
    }
    for (const VarInfo *V : Scalars) {
      std::set<size_t> Loops;
      for (size_t K = 0; K < Out.Loops.size(); ++K)
        for (unsigned I : Out.Loops[K].Statements)
          for (const Use *U : Out.Statements[I].Uses)
            if (U->Var.get() == V)
              Loops.insert(K);
      if (Loops.size() > 1)
        Out.Promoted.push_back(V);
    }
  }

  struct Placed {
    unsigned From, To;
    CarriedDependence Dependence;
  };

  const ScopeNode &L;
  const ZQOpaqueAnalyzedSection &Section;
  LoopDistribution Out;
  std::map<const Use *, unsigned> NodeOf;
  std::vector<std::vector<char>> Edge; // Edge[a][b]: b must run after a
  std::vector<char> SelfCarried;
  std::vector<Placed> Carried;
  std::vector<const VarInfo *> Scalars; // written, not reductions
};

} // namespace

std::optional<LoopDistribution> distributeLoop(const ScopeNode &Loop,
                                               const ZQOpaqueAnalyzedSection &Section) {
  return Distributor(Loop, Section).run();
}

} // namespace zq
