// Loop analysis.
#include "analysis/LoopAnalysis.h"

#include "analysis/AccessPattern.h"
#include "analysis/BoundForm.h"
#include "analysis/BoundsAnalysis.h"
#include "analysis/DependenceTest.h"
#include "analysis/DataScoping.h"
#include "analysis/ValueAfterLoop.h"
#include "zq/CodeGen.h"
#include "zq/Model.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <map>
#include <set>

namespace zq {

namespace {

struct PlacedUse {
  const Use *U;
  const ScopeNode *Loop; // the innermost loop around the use
};

void collect(const ScopeNode &N, std::vector<PlacedUse> &Out) {
  for (const Use &U : N.uses())
    Out.push_back({&U, &N});
  for (const ScopeRef &C : N.Children)
    collect(*C, Out);
}

void collectLoops(const ScopeNode &N, std::vector<const ScopeNode *> &Out) {
  for (const ScopeRef &C : N.Children) {
    Out.push_back(C.get());
    collectLoops(*C, Out);
  }
}

// Operation counts of one iteration; Exact is cleared where a count is a guess.
OpCounts countOps(const ScopeNode &N, bool &Exact) {
  OpCounts Total = N.Ops;
  if (N.HasConditionals || N.HasMathCalls || N.HasUnknownCalls || N.HasArrayOperations)
    Exact = false;
  for (const ScopeRef &C : N.Children) {
    OpCounts Inner = countOps(*C, Exact);
    long long Trips = 1;
    if (C->TripCount)
      Trips = *C->TripCount;
    else
      Exact = false;
    Total.Flops += static_cast<unsigned>(Inner.Flops * Trips);
    Total.MemOps += static_cast<unsigned>(Inner.MemOps * Trips);
    Total.OtherOps += static_cast<unsigned>(Inner.OtherOps * Trips);
  }
  return Total;
}

bool isWrite(const Use &U) { return U.Kind != UseKind::Read; }
bool isRead(const Use &U) { return U.Kind != UseKind::Write; }

char reductionOperator(const std::vector<const Use *> &Uses) {
  char Op = 0;
  for (const Use *U : Uses) {
    if (U->Kind != UseKind::Update || U->Escapes)
      return 0;
    // 'M' and 'm': x = max(x, e) and x = min(x, e).
    char This = U->UpdateOp == '-' ? '+' : U->UpdateOp;
    if (This != '+' && This != '*' && This != '&' && This != '|' && This != '^' && This != 'M' &&
        This != 'm')
      return 0;
    if (Op && Op != This)
      return 0;
    Op = This;
  }
  return Op;
}

class Analyzer {
public:
  Analyzer(const ZQOpaqueAnalysisConfig &Config) : Config(Config), L(*Config.Loop) {}

  std::unique_ptr<ZQOpaqueAnalysis> run() {
    auto Result = std::make_unique<ZQOpaqueAnalysis>();
    collect(L, Uses);
    std::stable_sort(Uses.begin(), Uses.end(),
                     [](const PlacedUse &A, const PlacedUse &B) { return A.U->Order < B.U->Order; });
    collectLoops(L, Inner);
    findPrivates();

    ZQOpaqueAnalyzedSection Section;
    Section.Loop = Config.Loop;
    bool Exact = true;
    Section.Ops = countOps(L, Exact);
    Section.Exact = Exact;

    // One used variable per variable, in order of first use.
    std::vector<const VarInfo *> Order;
    std::map<const VarInfo *, std::vector<PlacedUse>> ByVar;
    for (const PlacedUse &P : Uses) {
      auto &Slot = ByVar[P.U->Var.get()];
      if (Slot.empty())
        Order.push_back(P.U->Var.get());
      Slot.push_back(P);
    }
    bool Sparse = false, Carried = false;
    for (const VarInfo *V : Order) {
      ZQOpaqueUsedVariable UV = classify(ByVar[V]);
      Sparse = Sparse || UV.Compute == ZQComputePattern_Sparse;
      Carried = Carried || UV.Compute == ZQComputePattern_Recurrence ||
                UV.Compute == ZQComputePattern_LoopCarriedDependencies;
      Section.Unresolved = Section.Unresolved || UV.Compute == ZQComputePattern_LoopCarriedDependencies;
      Section.Variables.push_back(std::move(UV));
    }
    bool UnknownCalls = anyLoop([](const ScopeNode &N) { return N.HasUnknownCalls; });
    bool EarlyExit = L.HasEarlyExit;
    Section.Unresolved = Section.Unresolved || UnknownCalls;

    ZQOpaqueScopeInsight &I = Result->insight();
    I.Loop = Config.Loop;
    I.AutoParallelizable = L.Countable && !EarlyExit && !Section.Unresolved && !Carried;
    bool Innermost = Inner.empty();
    if (I.AutoParallelizable)
      I.Candidates = ZQCandidate_Multithreading | ZQCandidate_Offloading;
    bool Vectorizable = I.AutoParallelizable && Innermost && !Sparse;
    if (Vectorizable)
      I.Candidates |= ZQCandidate_Simd;
    if (Innermost && L.Countable) {
      I.SimdAttributes = ZQSimd_Innermost;
      bool Indirect = false;
      for (const PlacedUse &P : Uses)
        for (const AffineForm &F : P.U->Subscripts)
          Indirect = Indirect || F.Indirect;
      if (!UnknownCalls && !L.HasMathCalls)
        I.SimdAttributes |= ZQSimd_CostMask1;
      if (!Indirect)
        I.SimdAttributes |= ZQSimd_CostMask2;
      if (Vectorizable)
        I.SimdAttributes |= ZQSimd_Vectorizable;
    }
    Result->messages() = L.allUnsupported();
    Result->sections().push_back(std::move(Section));
    return Result;
  }

private:
  template <typename Pred> bool anyLoop(Pred P) const {
    if (P(L))
      return true;
    return std::any_of(Inner.begin(), Inner.end(), [&](const ScopeNode *N) { return P(*N); });
  }

  void findPrivates() {
    if (L.Induction)
      Private.insert(L.Induction.get());
    for (const ScopeNode *N : Inner)
      if (N->Induction)
        Private.insert(N->Induction.get());
    for (const VarInfo *V : L.allDeclared())
      if (!V->IsGlobal)
        Private.insert(V);
    for (const VarInfo *V : Config.Temporaries)
      Private.insert(V);
    for (const PlacedUse &P : Uses)
      if (isWrite(*P.U))
        Varying.insert(P.U->Var.get());
  }

  // Whether an iteration of the loop runs the use every time.
  bool unconditional(const PlacedUse &P) const {
    return P.U->GuardBegin <= L.Begin.FileOffset;
  }

  // A subscript dimension that differs between any two iterations.
  bool separates(const Use &U) const {
    const VarInfo *Ind = L.Induction.get();
    if (!Ind)
      return false;
    for (const AffineForm &F : U.Subscripts) {
      if (!F.Valid || !F.dependsOn(Ind))
        continue;
      bool Clean = true;
      for (auto &[V, K] : F.Coefficients)
        if (V != Ind && Varying.count(V))
          Clean = false;
      if (Clean)
        return true;
    }
    return false;
  }

  // Whether the use goes through a pointer kept in an element that the
  // loop's iterations select differently (list[i]->x, list(i)%ptr%x).
  bool throughVaryingPointer(const Use &U) const {
    for (unsigned D = 0; D < U.PointerSubscripts && D < U.Subscripts.size(); ++D) {
      const AffineForm &F = U.Subscripts[D];
      if (!F.Valid || F.Indirect)
        return true;
      for (auto &[V, K] : F.Coefficients)
        if (Varying.count(V) || V == L.Induction.get())
          return true;
    }
    return false;
  }

  bool invariantSubscripts(const Use &U) const {
    for (const AffineForm &F : U.Subscripts) {
      if (!F.Valid)
        return false;
      for (auto &[V, K] : F.Coefficients)
        if (Varying.count(V) || V == L.Induction.get())
          return false;
    }
    return true;
  }

  ZQOpaqueUsedVariable classify(const std::vector<PlacedUse> &Placed) {
    ZQOpaqueUsedVariable UV;
    const Use &First = *Placed.front().U;
    UV.Var = First.Var;
    const VarInfo &V = *UV.Var;
    std::vector<const Use *> All, Writes, Reads, Elements;
    bool Escapes = false, WholeWrite = false;
    for (const PlacedUse &P : Placed) {
      All.push_back(P.U);
      if (isWrite(*P.U))
        Writes.push_back(P.U);
      if (isRead(*P.U))
        Reads.push_back(P.U);
      if (P.U->IsElement)
        Elements.push_back(P.U);
      Escapes = Escapes || P.U->Escapes;
      WholeWrite = WholeWrite || (!P.U->IsElement && isWrite(*P.U) && V.Type->Kind != KindScalar &&
                                  P.U->Member.empty());
    }
    UV.Usage = Writes.empty() ? ZQAccessKind_Read
               : Reads.empty() ? ZQAccessKind_Write
                               : ZQAccessKind_ReadWrite;
    UV.Temporary = std::find(Config.Temporaries.begin(), Config.Temporaries.end(), &V) !=
                   Config.Temporaries.end();

    // Uses and memory accesses.
    std::vector<ZQOpaqueMemoryAccess> Accesses;
    std::vector<const Use *> AccessUses;
    std::vector<const ScopeNode *> AccessLoops;
    for (const PlacedUse &P : Placed) {
      ZQOpaqueUsedVariableUse Out;
      Out.Where = P.U->Where;
      Out.Usage = P.U->Kind == UseKind::Read    ? ZQAccessKind_Read
                  : P.U->Kind == UseKind::Write ? ZQAccessKind_Write
                                                : ZQAccessKind_ReadWrite;
      Out.Member = P.U->Member;
      Out.Var = P.U->Var;
      if (P.U->IsElement) {
        Out.Access = classifyAccess(*P.U, *P.Loop);
        Accesses.push_back(*Out.Access);
        AccessUses.push_back(P.U);
        AccessLoops.push_back(P.Loop);
        if (auto F = footprintOf(*P.U, L))
          Out.Footprint = ZQOpaqueMemoryFootprint{*F};
      }
      UV.Uses.push_back(std::move(Out));
    }
    UV.Memory = memoryPatternOf(Accesses, V, AccessUses, AccessLoops);
    UV.Footprint = footprintOfVariable(AccessUses, L);

    // Compute pattern and data scoping.
    if (Private.count(&V)) {
      UV.Compute = ZQComputePattern_None;
      // The counter of a loop keeps its last value after the loop, which
      // code after it may go on from (for (; j < n; j++)).
      bool Counter = L.Induction.get() == &V ||
                     std::any_of(Inner.begin(), Inner.end(),
                                 [&](const ScopeNode *N) { return N->Induction.get() == &V; });
      setClauses(UV, Counter && readAfterLoop(L, V) ? lastPrivateClauses(V) : privateClauses(V));
      return UV;
    }
    if (Escapes || WholeWrite) {
      UV.Compute = ZQComputePattern_LoopCarriedDependencies;
      setClauses(UV, sharedClauses(V, UV, !Writes.empty()));
      return UV;
    }
    if (Writes.empty()) {
      UV.Compute = ZQComputePattern_None;
      setClauses(UV, sharedClauses(V, UV, false));
      return UV;
    }
    // Objects reached through pointers that iterations take from different
    // elements: two elements may hold one pointer, so no subscript tells
    // the objects apart.
    if (std::any_of(Placed.begin(), Placed.end(),
                    [&](const PlacedUse &P) { return throughVaryingPointer(*P.U); })) {
      UV.Compute = ZQComputePattern_LoopCarriedDependencies;
      setClauses(UV, sharedClauses(V, UV, true));
      return UV;
    }
    if (Elements.empty()) {
      // A scalar written in the loop.
      if (reductionOperator(All)) {
        UV.Compute = ZQComputePattern_Reduction;
        setReductionClauses(UV, All);
        return UV;
      }
      const PlacedUse &Head = Placed.front();
      if (Head.U->Kind == UseKind::Write && unconditional(Head)) {
        UV.Compute = ZQComputePattern_None;
        setClauses(UV, lastPrivateClauses(V));
        return UV;
      }
      UV.Compute = ZQComputePattern_Recurrence;
      setClauses(UV, sharedClauses(V, UV, true));
      return UV;
    }
    // A subscript leaving its dimension defeats the comparisons dimension
    // by dimension: only the dependence test on memory offsets decides.
    bool Leaves = std::any_of(Placed.begin(), Placed.end(), [](const PlacedUse &P) {
      return leavesDimension(*P.U, *P.Loop);
    });
    UV.Compute = Leaves ? ZQComputePattern_LoopCarriedDependencies : arrayPattern(All, Writes);
    if ((UV.Compute == ZQComputePattern_LoopCarriedDependencies ||
         UV.Compute == ZQComputePattern_Recurrence) &&
        Elements.size() == All.size() && independentIterations(Placed))
      UV.Compute = ZQComputePattern_Forall;
    // Elements only ever updated with one associative operator, wherever
    // they lie: a reduction over the section the loop touches.
    if (UV.Compute == ZQComputePattern_LoopCarriedDependencies && reductionOperator(All) &&
        Elements.size() == All.size() && reducibleSection(V, UV))
      UV.Compute = ZQComputePattern_Reduction;
    if ((UV.Compute == ZQComputePattern_LoopCarriedDependencies ||
         UV.Compute == ZQComputePattern_Recurrence) &&
        Elements.size() == All.size() && elementReduction(Placed)) {
      UV.Compute = ZQComputePattern_Reduction;
      std::vector<const Use *> Updates;
      for (const Use *U : All)
        if (U->Kind == UseKind::Update)
          Updates.push_back(U);
      std::optional<std::string> Element = footprintOf(*Updates.front(), L);
      setClauses(UV, reductionClauses(V, reductionOperator(Updates),
                                      Element ? std::optional<ZQOpaqueMemoryFootprint>(
                                                    ZQOpaqueMemoryFootprint{*Element})
                                              : std::nullopt));
      return UV;
    }
    if (UV.Compute == ZQComputePattern_Sparse)
      setClauses(UV, reductionClauses(V, reductionOperator(All), UV.Footprint));
    else if (UV.Compute == ZQComputePattern_Reduction)
      setReductionClauses(UV, All);
    else
      setClauses(UV, sharedClauses(V, UV, true, writesWholeFootprint(UV, Placed)));
    return UV;
  }

  // Whether the loop writes every element of the variable's footprint: one
  // element access, written on every iteration of the loop itself (not in a
  // nested loop or a condition), whose subscripts are invariant or step
  // through the loop's whole range one by one, and whose section was not
  // widened to be contiguous.
  bool writesWholeFootprint(const ZQOpaqueUsedVariable &UV,
                            const std::vector<PlacedUse> &Placed) const {
    if (UV.Usage != ZQAccessKind_Write || !UV.Footprint || Placed.empty() || !L.Induction ||
        !L.Countable || (L.Step != 1 && L.Step != -1))
      return false;
    const Use &First = *Placed.front().U;
    // The loop's variable in one dimension only: a[i][i] writes a diagonal.
    if (std::count_if(First.Subscripts.begin(), First.Subscripts.end(), [&](const AffineForm &F) {
          return F.dependsOn(L.Induction.get());
        }) > 1)
      return false;
    for (const PlacedUse &P : Placed) {
      // A member of an element (s(i)%x) is a part of what the section
      // names: the other members would come back uninitialised.
      if (P.U->MemberOfElement)
        return false;
      if (P.Loop != &L || !unconditional(P) || !P.U->IsElement ||
          P.U->Member != First.Member || P.U->Subscripts.size() != First.Subscripts.size())
        return false;
      for (size_t D = 0; D < First.Subscripts.size(); ++D) {
        const AffineForm &F = P.U->Subscripts[D], &G = First.Subscripts[D];
        if (!F.Valid || F.Indirect || F.Constant != G.Constant ||
            F.Coefficients != G.Coefficients)
          return false;
        for (auto &[Var, K] : F.Coefficients)
          if (Var == L.Induction.get() ? K != 1 : Varying.count(Var) != 0)
            return false;
      }
    }
    std::optional<std::string> Own = footprintOf(First, L);
    return Own && *Own == UV.Footprint->Text;
  }

  // Whether no write of the variable meets another of its accesses in a
  // different iteration, by the dependence test over the loop bounds.
  bool independentIterations(const std::vector<PlacedUse> &Placed) const {
    if (!L.Countable || (L.Step != 1 && L.Step != -1))
      return false;
    for (const PlacedUse &W : Placed) {
      if (!isWrite(*W.U))
        continue;
      for (const PlacedUse &X : Placed)
        if (mayConflictAcrossIterations(L, {W.U, W.Loop}, {X.U, X.Loop}))
          return false;
    }
    return true;
  }

  // One element, the same in every iteration, updated with one associative
  // operator, while every other access of the array provably touches other
  // elements in every iteration (A[i][j] -= A[i][k] * A[k][j] over k < j):
  // a reduction into that element.
  bool elementReduction(const std::vector<PlacedUse> &Placed) const {
    std::vector<const Use *> Updates;
    for (const PlacedUse &P : Placed)
      if (P.U->Kind == UseKind::Update)
        Updates.push_back(P.U);
    if (Updates.empty() || !reductionOperator(Updates))
      return false;
    const Use &First = *Updates.front();
    for (const Use *U : Updates) {
      if (!U->IsElement || U->Subscripts != First.Subscripts || U->Member != First.Member ||
          !invariantSubscripts(*U))
        return false;
      for (const AffineForm &F : U->Subscripts)
        if (F.Indirect)
          return false;
    }
    const PlacedUse *Update = nullptr;
    for (const PlacedUse &P : Placed)
      if (P.U == &First)
        Update = &P;
    for (const PlacedUse &P : Placed) {
      if (P.U->Kind == UseKind::Update)
        continue;
      if (P.U->Kind != UseKind::Read || P.U->Escapes ||
          mayTouchSameElement(L, {P.U, P.Loop}, {Update->U, Update->Loop}))
        return false;
    }
    return true;
  }

  // Whether a reduction clause can name what the loop updates: a section
  // with known bounds in C, an array of known shape in Fortran.
  static bool reducibleSection(const VarInfo &V, const ZQOpaqueUsedVariable &UV) {
    // Fortran: explicit-shape arrays, of constant extents or of extents
    // the procedure's arguments give.
    if (V.Lang == LangFortran)
      return !V.Type->Extents.empty() && V.Type->Kind == KindArray;
    return UV.Footprint && UV.Footprint->Text.find("[:") == std::string::npos &&
           UV.Footprint->Text.find(":]") == std::string::npos;
  }

  // Reduction clauses, none when the reduction is over a member of a
  // structure: no clause can name it (the code generator then declines).
  void setReductionClauses(ZQOpaqueUsedVariable &UV, const std::vector<const Use *> &All) {
    const VarInfo &V = *UV.Var;
    bool Member = V.Type->Kind == KindDerived ||
                  std::any_of(All.begin(), All.end(), [](const Use *U) { return !U->Member.empty(); });
    if (Member) {
      setClauses(UV, {"", "", ""});
      return;
    }
    setClauses(UV, reductionClauses(V, reductionOperator(All), UV.Footprint));
  }

  // A dimension in which W's subscript moves with the loop alone: one
  // value per iteration, different for every iteration.
  bool separatingDimension(const AffineForm &F) const {
    const VarInfo *Ind = L.Induction.get();
    if (!Ind || !F.Valid || !F.dependsOn(Ind))
      return false;
    for (auto &[V, K] : F.Coefficients)
      if (V != Ind && Varying.count(V))
        return false;
    return true;
  }

  // Whether R never touches an element W writes in another iteration: in
  // some dimension both name the iteration's own slice, or R's subscript
  // lies outside every value W's takes over the loop's bounds.
  bool independent(const Use &R, const Use &W) const {
    if (R.Subscripts.size() != W.Subscripts.size() || R.Member != W.Member)
      return false;
    for (size_t D = 0; D < R.Subscripts.size(); ++D) {
      const AffineForm &A = R.Subscripts[D], &B = W.Subscripts[D];
      if (A == B && separatingDimension(B))
        return true;
      if (outsideRange(A, B) || indivisible(A, B))
        return true;
    }
    return false;
  }

  // The GCD test on one dimension: a + K*i and b + K*i', with i and i'
  // values of the induction variable (a multiple of the step apart) and
  // the loop's other variables free, are never equal when the gcd of their
  // factors does not divide b - a (a[i] and a[i+1] in a loop of step 2).
  bool indivisible(const AffineForm &R, const AffineForm &W) const {
    const VarInfo *Ind = L.Induction.get();
    if (!Ind || !L.Countable || !R.Valid || !W.Valid || R.Indirect || W.Indirect)
      return false;
    long long K = W.coefficientOf(Ind);
    if (!K || R.coefficientOf(Ind) != K)
      return false;
    long long G = std::llabs(K * L.Step);
    for (const AffineForm *F : {&R, &W})
      for (auto &[V, C] : F->Coefficients) {
        if (V == Ind)
          continue;
        if (Varying.count(V))
          G = std::gcd(G, std::llabs(C));
        else if (R.coefficientOf(V) != W.coefficientOf(V))
          return false;
      }
    return G > 1 && (R.Constant - W.Constant) % G != 0;
  }

  // R's subscript, invariant in the loop, below the first or above the last
  // value of W's, Ind + c over [Lower, Upper).
  bool outsideRange(const AffineForm &R, const AffineForm &W) const {
    const VarInfo *Ind = L.Induction.get();
    if (!Ind || !L.Countable || L.Step != 1 || !R.Valid || !W.Valid || W.coefficientOf(Ind) != 1 ||
        W.Coefficients.size() != 1)
      return false;
    for (auto &[V, K] : R.Coefficients)
      if (V == Ind || Varying.count(V))
        return false;
    std::optional<BoundForm> Lower = parseBound(L.LowerText, L.Lang),
                             Upper = parseBound(L.UpperText, L.Lang);
    BoundForm At = boundOf(R, L.Lang);
    At.Constant -= W.Constant;
    // At < Lower, or At >= Upper.
    if (Lower) {
      BoundForm Gap = difference(*Lower, At);
      if (Gap.Names.empty() && Gap.Constant > 0)
        return true;
    }
    if (Upper) {
      BoundForm Gap = difference(At, *Upper);
      if (Gap.Names.empty() && Gap.Constant >= 0)
        return true;
    }
    return false;
  }

  int arrayPattern(const std::vector<const Use *> &All, const std::vector<const Use *> &Writes) {
    bool WholeUses = std::any_of(All.begin(), All.end(), [](const Use *U) { return !U->IsElement; });
    if (WholeUses)
      return ZQComputePattern_LoopCarriedDependencies;
    bool Indirect = std::any_of(Writes.begin(), Writes.end(), [](const Use *U) {
      return std::any_of(U->Subscripts.begin(), U->Subscripts.end(),
                         [](const AffineForm &F) { return F.Indirect; });
    });
    if (char Op = reductionOperator(All)) {
      (void)Op;
      if (Indirect)
        return ZQComputePattern_Sparse;
      if (std::all_of(Writes.begin(), Writes.end(), [&](const Use *U) { return invariantSubscripts(*U); }))
        return ZQComputePattern_Reduction;
    }
    if (!L.Countable)
      return ZQComputePattern_LoopCarriedDependencies;
    const Use &W0 = *Writes.front();
    if (!separates(W0))
      return ZQComputePattern_LoopCarriedDependencies;
    for (const Use *W : Writes)
      if (W->Subscripts != W0.Subscripts)
        return ZQComputePattern_LoopCarriedDependencies;
    bool Distance = false;
    for (const Use *R : All) {
      if (R->Subscripts == W0.Subscripts || independent(*R, W0))
        continue;
      // The same element of another iteration: a recurrence when the
      // subscripts differ only by constants.
      if (R->Subscripts.size() != W0.Subscripts.size())
        return ZQComputePattern_LoopCarriedDependencies;
      for (size_t D = 0; D < R->Subscripts.size(); ++D) {
        const AffineForm &A = R->Subscripts[D], &B = W0.Subscripts[D];
        if (!A.Valid || A.Coefficients != B.Coefficients)
          return ZQComputePattern_LoopCarriedDependencies;
      }
      Distance = true;
    }
    return Distance ? ZQComputePattern_Recurrence : ZQComputePattern_Forall;
  }

  const ZQOpaqueAnalysisConfig &Config;
  const ScopeNode &L;
  std::vector<PlacedUse> Uses;
  std::vector<const ScopeNode *> Inner;
  std::set<const VarInfo *> Private, Varying;
};

} // namespace

std::unique_ptr<ZQOpaqueAnalysis> analyzeLoop(const ZQOpaqueAnalysisConfig &Config) {
  return Analyzer(Config).run();
}

} // namespace zq
