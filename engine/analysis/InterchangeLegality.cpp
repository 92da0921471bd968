// Legality of loop interchange on the dependence test, and the locality of
// the innermost loop's accesses.
#include "analysis/InterchangeLegality.h"

#include "analysis/BoundForm.h"
#include "analysis/DependenceTest.h"

#include <algorithm>
#include <vector>

namespace zq {

namespace {

// Both obstacle functions test this before they rely on a loop's variable: boundsObstacle and
// liveInductionObstacle dereference Induction without a null check. A step of 0 is refused along
// with loops that exit early, call unknown code or hold array operations.
bool countedLoop(const ScopeNode &L) {
  return L.IsLoop && L.Countable && L.Induction && L.Step != 0 && !L.HasEarlyExit &&
         !L.HasUnknownCalls && !L.HasArrayOperations && L.Unsupported.empty();
}

// Climbs from L through its parents and stops at the first node that is not a loop. Callers
// therefore pass the innermost loop, which covers the whole nest and the loops directly around it
// as well.
bool underDirective(const ScopeNode &L) {
  for (const ScopeNode *N = &L; N && N->IsLoop; N = N->Parent.lock().get())
    if (N->Parallelized)
      return true;
  return false;
}

bool isInduction(const ScopeNode &Outer, const ScopeNode &Inner, const VarInfo *V) {
  return V == Outer.Induction.get() || V == Inner.Induction.get();
}

// Matches by name under the rules of Lang, because a parsed bound keeps names and not VarInfo
// pointers. An update counts as a write here.
bool writesName(const std::vector<const Use *> &Uses, const std::string &Name, Language Lang) {
  for (const Use *U : Uses)
    if (U->Kind != UseKind::Read && hasBoundName(U->Var->Name, Name, Lang))
      return true;
  return false;
}

// Both loops must have an induction variable. The uses come from the whole of Outer, so a write in
// either loop to a name that a bound reads is found.
std::optional<std::string> boundsObstacle(const ScopeNode &Outer, const ScopeNode &Inner) {
  std::vector<const Use *> Uses = Outer.allUses();
  std::string OuterName = boundName(Outer.Induction->Name, Outer.Lang);
  for (const ScopeNode *L : {&Outer, &Inner})
    for (const std::string *Text : {&L->LowerText, &L->UpperText}) {
      std::optional<BoundForm> B = parseBound(*Text, L->Lang);
      if (!B)
        return "the bounds of the loops are not affine";
      for (const auto &[Name, Coefficient] : B->Names) {
        // Only the inner loop's bounds are held against the outer variable: with j running from 0
        // to i, the range of j has no meaning once j is the outer loop.
        if (L == &Inner && Name == OuterName)
          return "the bounds of the inner loop depend on the outer loop";
        if (writesName(Uses, Name, L->Lang))
          return "the loops change '" + Name + "', which their bounds read";
      }
    }
  return std::nullopt;
}

// Whether V is the variable of one of the loops of Nest.
bool isNestVariable(const std::vector<const ScopeNode *> &Nest, const VarInfo *V) {
  for (const ScopeNode *L : Nest)
    if (L->Induction.get() == V)
      return true;
  return false;
}

// A scalar the body of the nest (outermost loop first, innermost last)
// writes must be a temporary: written, on every iteration, before any read.
std::optional<std::string> scalarObstacle(const std::vector<const ScopeNode *> &Nest,
                                          const VarInfo *Ignored) {
  const ScopeNode &Outer = *Nest.front(), &Inner = *Nest.back();
  std::vector<const Use *> Uses = Outer.allUses();
  for (const Use *U : Uses) {
    const VarInfo *V = U->Var.get();
    if (U->IsElement || U->Kind == UseKind::Read || V == Ignored || isNestVariable(Nest, V))
      continue;
    // First is the earliest use of the same variable and member, so two members of one structure
    // are judged apart. It is never null here, since U itself matches.
    const Use *First = nullptr;
    for (const Use *W : Uses)
      if (W->Var.get() == V && W->Member == U->Member && (!First || W->Order < First->Order))
        First = W;
    // The guard must begin exactly where the innermost loop does. A write under a condition would
    // leave the old value in place on iterations that skip it, and one in an outer loop would not
    // run on every inner iteration. So t = a[i][j]; b[i][j] = t passes, while s += a[i][j] fails
    // because its first use is an update.
    if (First->Kind != UseKind::Write || First->GuardBegin != Inner.Begin.FileOffset ||
        First->IsElement)
      return "'" + V->Name + "' carries a value from one iteration to the next";
  }
  // This covers reads and arrays too, not just the written scalars above: once an address is out,
  // accesses through it need not appear as uses of the variable.
  for (const Use *U : Uses)
    if (U->Escapes && U->Var.get() != Ignored)
      return "'" + U->Var->Name + "' is passed on or its address taken";
  return std::nullopt;
}

// Ignored is left out of Elements, so neither the comparison with the outer statements nor the
// dependence test sees it.
std::optional<std::string> elementObstacle(const ScopeNode &Outer, const ScopeNode &Inner,
                                           const VarInfo *Ignored) {
  std::vector<const Use *> Elements;
  for (const Use &U : Inner.uses())
    if (U.Var.get() != Ignored) {
      if (!U.IsElement && U.Var->Type && U.Var->Type->Kind != KindScalar && U.Kind != UseKind::Read)
        return "'" + U.Var->Name + "' is written as a whole";
      if (U.IsElement)
        Elements.push_back(&U);
    }
  // Arrays the outer loop's own statements use must not meet a write of
  // the inner loop, nor the other way round.
  for (const Use &O : Outer.uses()) {
    if (!O.IsElement && (!O.Var->Type || O.Var->Type->Kind == KindScalar))
      continue;
    // Subscripts are not compared here: sharing the array is enough to refuse as soon as one of
    // the two uses writes it.
    for (const Use *I : Elements)
      if (I->Var.get() == O.Var.get() && (I->Kind != UseKind::Read || O.Kind != UseKind::Read))
        return "'" + O.Var->Name + "' is used both inside and outside the inner loop";
  }
  // B starts at A so that a write is also paired with itself. A single write to a[i+j] touches
  // a[1] in iterations (0,1) and (1,0), and the interchange runs those two in the opposite order.
  for (size_t A = 0; A < Elements.size(); ++A)
    for (size_t B = A; B < Elements.size(); ++B) {
      const Use *X = Elements[A], *Y = Elements[B];
      if (X->Var.get() != Y->Var.get() || (X->Kind == UseKind::Read && Y->Kind == UseKind::Read))
        continue;
      if (mayDependAcrossInterchange(Outer, Inner, {X, &Inner}, {Y, &Inner}))
        return "a dependence on '" + X->Var->Name + "' runs against the interchanged order";
    }
  return std::nullopt;
}

// Whether U is the use of the header of a Fortran `do` loop N, which sets
// its variable whatever the step, also when the loop is not countable.
bool setByFortranHeader(const ScopeNode &N, const Use &U) {
  return N.IsLoop && N.Lang == LangFortran && U.Where.Line == N.Begin.Line &&
         std::any_of(N.uses().begin(), N.uses().end(), [&](const Use &Own) { return &Own == &U; });
}

// Searches the tree under N for a loop starting at offset Begin that has V as its variable. With
// At given, a Fortran loop whose header owns that use is accepted too, even if the loop has no
// recorded induction variable.
bool countsWith(const ScopeNode &N, const VarInfo *V, uint64_t Begin, const Use *At = nullptr) {
  if (N.IsLoop && N.Begin.FileOffset == Begin &&
      (N.Induction.get() == V || (At && setByFortranHeader(N, *At))))
    return true;
  for (const auto &C : N.Children)
    if (countsWith(*C, V, Begin, At))
      return true;
  return false;
}

// When a loop of the nest runs no iteration, the interchange changes the
// values the loop variables are left with: after the nest, the first use
// of each must set it (an assignment, or a loop that counts with it).
std::optional<std::string> liveInductionObstacle(const ScopeNode &Outer, const ScopeNode &Inner) {
  // Climbs to the outermost scope, so that uses after the nest are found at whatever level they
  // stand. An Outer without a parent has no surrounding code to look at and raises no obstacle.
  std::shared_ptr<ScopeNode> Root = Outer.Parent.lock();
  while (Root && Root->Parent.lock())
    Root = Root->Parent.lock();
  if (!Root)
    return std::nullopt;
  std::vector<const Use *> Uses = Root->allUses();
  for (const VarInfo *V : {Outer.Induction.get(), Inner.Induction.get()}) {
    const Use *After = nullptr;
    for (const Use *U : Uses)
      if (U->Var.get() == V && U->Where.FileOffset > Outer.End.FileOffset &&
          (!After || U->Order < After->Order))
        After = U;
    // With i from 0 to 3 around an empty j loop, i ends at 3; interchanged, the i loop is never
    // entered and i keeps its former value. That is harmless only if nothing reads i before it is
    // set again. An update counts as setting it only when it belongs to the header of a loop over
    // V.
    if (!After || After->Kind == UseKind::Write ||
        (After->Kind == UseKind::Update && countsWith(*Root, V, After->GuardBegin, After)))
      continue;
    return "'" + V->Name + "' is used after the loops, where the interchange would change its value";
  }
  return std::nullopt;
}

} // namespace

// A second child of any kind, or a deeper loop, gives null. The pointer returned is owned by
// Outer's tree and must not outlive it.
const ScopeNode *onlyInnermostChild(const ScopeNode &Outer) {
  if (!Outer.IsLoop || Outer.Children.size() != 1)
    return nullptr;
  const ScopeNode *Inner = Outer.Children.front().get();
  return Inner->IsLoop && Inner->Children.empty() ? Inner : nullptr;
}

bool isPerfectNest(const ScopeNode &Outer) {
  const ScopeNode *Inner = onlyInnermostChild(Outer);
  if (!Inner)
    return false;
  for (const Use &U : Outer.uses()) {
    if (isInduction(Outer, *Inner, U.Var.get()))
      continue;
    // Plain scalar reads are let through because the inner loop's bounds make them. A write or an
    // element access means Outer does work of its own.
    if (U.Kind != UseKind::Read || U.IsElement)
      return false;
  }
  return true;
}

std::optional<std::string> interchangeObstacle(const ScopeNode &Outer, const VarInfo *Ignored) {
  const ScopeNode *Inner = onlyInnermostChild(Outer);
  if (!Inner)
    return "the loop does not hold exactly one innermost loop";
  if (!countedLoop(Outer) || !countedLoop(*Inner))
    return "the loops are not counted loops without calls or exits";
  if (underDirective(*Inner))
    return "a directive already annotates the loops";
  if (Outer.Induction.get() == Inner->Induction.get())
    return "the loops share their variable";
  if (auto Why = boundsObstacle(Outer, *Inner))
    return Why;
  if (auto Why = liveInductionObstacle(Outer, *Inner))
    return Why;
  if (auto Why = scalarObstacle({&Outer, Inner}, Ignored))
    return Why;
  return elementObstacle(Outer, *Inner, Ignored);
}

// Accesses with an indirect or invalid subscript are skipped and enter neither count.
Locality localityAlong(const ScopeNode &Inner, const VarInfo *Along, const VarInfo *Ignored) {
  Locality L;
  for (const Use &U : Inner.uses()) {
    if (!U.IsElement || U.Subscripts.empty() || U.Var.get() == Ignored)
      continue;
    bool Affine = true;
    for (const AffineForm &F : U.Subscripts)
      Affine = Affine && F.Valid && !F.Indirect;
    if (!Affine)
      continue;
    // Fortran stores the first dimension contiguously, C the last one.
    size_t Contiguous = U.Var->Lang == LangFortran ? 0 : U.Subscripts.size() - 1;
    bool Across = false;
    for (size_t D = 0; D < U.Subscripts.size(); ++D)
      Across = Across || (D != Contiguous && U.Subscripts[D].dependsOn(Along));
    long long Step = U.Subscripts[Contiguous].coefficientOf(Along);
    // In C, a[i][j] is consecutive along j and not consecutive along i. An access such as
    // a[i][2*j] along j, or one that does not move with Along, enters neither count.
    if (Across)
      ++L.NonConsecutive;
    else if (Step == 1 || Step == -1)
      ++L.Consecutive;
  }
  return L;
}

std::vector<const ScopeNode *> perfectChain(const ScopeNode &Outer) {
  std::vector<const ScopeNode *> Chain = {&Outer};
  for (const ScopeNode *L = &Outer; L->Children.size() == 1 && L->Children.front()->IsLoop;) {
    L = L->Children.front().get();
    Chain.push_back(L);
  }
  if (Chain.size() < 3 || !Chain.back()->Children.empty())
    return {};
  // The innermost loop is left out of this check, since its body may hold any statements.
  for (size_t I = 0; I + 1 < Chain.size(); ++I)
    for (const Use &U : Chain[I]->uses())
      if (!isNestVariable(Chain, U.Var.get()) && (U.Kind != UseKind::Read || U.IsElement))
        return {};
  return Chain;
}

std::optional<std::string> permutationObstacle(const std::vector<const ScopeNode *> &Chain) {
  if (Chain.size() < 2)
    return "the loops do not form a perfect nest";
  const ScopeNode &Outer = *Chain.front(), &Inner = *Chain.back();
  for (size_t I = 0; I < Chain.size(); ++I) {
    if (!countedLoop(*Chain[I]))
      return "the loops are not counted loops without calls or exits";
    for (size_t J = I + 1; J < Chain.size(); ++J) {
      if (Chain[I]->Induction.get() == Chain[J]->Induction.get())
        return "the loops share their variable";
      // Running over every pair, outer loop first, catches a bound that depends on any enclosing
      // loop and not just on the nearest one.
      if (auto Why = boundsObstacle(*Chain[I], *Chain[J]))
        return Why;
    }
  }
  if (underDirective(Inner))
    return "a directive already annotates the loops";
  // Outer's variable is checked in each round together with one deeper loop's, so the whole chain
  // is covered.
  for (size_t J = 1; J < Chain.size(); ++J)
    if (auto Why = liveInductionObstacle(Outer, *Chain[J]))
      return Why;
  // Scalars: temporaries of the innermost body.
  if (auto Why = scalarObstacle(Chain, nullptr))
    return Why;
  // Elements: no loop of the nest carries a dependence.
  std::vector<const Use *> Elements;
  for (const Use &U : Inner.uses()) {
    if (!U.IsElement && U.Var->Type && U.Var->Type->Kind != KindScalar && U.Kind != UseKind::Read)
      return "'" + U.Var->Name + "' is written as a whole";
    if (U.IsElement)
      Elements.push_back(&U);
  }
  for (size_t A = 0; A < Elements.size(); ++A)
    for (size_t B = A; B < Elements.size(); ++B) {
      const Use *X = Elements[A], *Y = Elements[B];
      if (X->Var.get() != Y->Var.get() || (X->Kind == UseKind::Read && Y->Kind == UseKind::Read))
        continue;
      // Stricter than the test for one interchange: any conflict between iterations of any loop
      // refuses the nest, whatever its direction. With a[i][j][k] = a[i-1][j][k], iteration i=1
      // writes what i=2 reads, so the i loop carries it.
      for (const ScopeNode *L : Chain)
        if (mayConflictAcrossIterations(*L, {X, &Inner}, {Y, &Inner}))
          return "a loop of the nest carries a dependence on '" + X->Var->Name + "'";
    }
  return std::nullopt;
}

std::optional<size_t> loopToMoveInnermost(const std::vector<const ScopeNode *> &Chain) {
  if (Chain.size() < 3)
    return std::nullopt;
  const ScopeNode &Inner = *Chain.back();
  unsigned Now = localityAlong(Inner, Inner.Induction.get()).NonConsecutive;
  std::optional<size_t> Best;
  unsigned BestCount = Now;
  // Starts just above the innermost loop and goes outwards. Since only a strictly lower count
  // replaces Best, the deeper loop wins a tie.
  for (size_t I = Chain.size() - 1; I-- > 0;) {
    unsigned Count = localityAlong(Inner, Chain[I]->Induction.get()).NonConsecutive;
    if (Count < BestCount) {
      Best = I;
      BestCount = Count;
    }
  }
  // For c[i][j] += a[i][k] * b[k][j] in C with loops j, k, i, the counts are 2 along i, 1 along k
  // and 0 along j, so index 0 is returned. Had k won, index 1 + 2 would reach the chain's size of
  // 3 and the result would be empty, leaving that case to the pairwise interchange.
  if (!Best || *Best + 2 >= Chain.size())
    return std::nullopt;
  return Best;
}

} // namespace zq
