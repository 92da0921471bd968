// Element accesses that leave the bounds the array is declared with, in
// loops whose bounds make it certain: out of the memory of the array (74),
// out of one dimension of a C matrix but inside its memory (12), and in an
// OpenMP parallel loop, out of a dimension into elements that other
// iterations write (78).
#include "checks/BoundsChecks.h"

#include "analysis/BoundsAnalysis.h"
#include "analysis/DependenceTest.h"
#include "checks/AnnotatedLoop.h"
#include "checks/Detectors.h"
#include "checks/QuotedText.h"
#include "zq/Model.h"

namespace zq {

namespace {

// Whether the access runs on every iteration of the loops around it: not
// under a condition, in loops without early exits, each loop reached on
// every iteration of the one around it.
bool runsEveryIteration(const Use &U, const ScopeNode &Inner) {
  // A guard that opens after the loop begins lies in its body, so the access may be skipped. One
  // that opens earlier encloses the loop itself and is left to the walk below.
  if (U.GuardBegin > Inner.Begin.FileOffset)
    return false;
  // The conditionals of the innermost loop do not count, since the guard test has already judged
  // this access. In an outer loop, a conditional may be what decides whether the inner loop is
  // reached. The walk ends at the first scope that is not a loop.
  for (const ScopeNode *N = &Inner; N && N->IsLoop; N = N->Parent.lock().get())
    if (N->HasEarlyExit || (N != &Inner && N->HasConditionals))
      return false;
  return true;
}

// The bounds of an access that runs on every iteration and leaves them.
std::optional<AccessBounds> certainlyOutOfBounds(const Use &U, const ScopeNode &Inner) {
  if (!runsEveryIteration(U, Inner))
    return std::nullopt;
  return accessOutOfBounds(U, Inner);
}

// "0 to 99" (C), "1 to 100" (Fortran).
std::string boundsText(const DeclaredDimension &D) {
  return std::to_string(D.Lower) + " to " + std::to_string(D.Lower + D.Extent - 1);
}

// Spells the declaration in the syntax of its language. Fortran shows a lower bound only when it
// is not 1: lower 0 with extent 10 prints "0:9", lower 1 prints "10". A zero extent prints as "[]"
// in C and "*" in Fortran.
std::string declarationText(const VarInfo &V, const std::vector<DeclaredDimension> &Dims) {
  std::string Out = V.Name + (V.Lang == LangFortran ? "(" : "");
  for (size_t D = 0; D < Dims.size(); ++D) {
    std::string Extent = Dims[D].Extent ? std::to_string(Dims[D].Extent) : "";
    if (V.Lang != LangFortran)
      Out += "[" + Extent + "]";
    else
      Out += (D ? ", " : "") +
             (Dims[D].Lower != 1 && Dims[D].Extent
                  ? std::to_string(Dims[D].Lower) + ":" + std::to_string(Dims[D].Lower + Dims[D].Extent - 1)
                  : Extent.empty() ? std::string("*") : Extent);
  }
  return Out + (V.Lang == LangFortran ? ")" : "");
}

// "index 100 of dimension 2 when j = 99".
std::string leavingText(const Use &U, const AccessBounds &B) {
  // Quotes the extreme that lies outside: the greatest index when the access passes the top of the
  // dimension, otherwise the least. OutOfDimension counts from 0 and the message from 1.
  const Extreme &E = B.AboveDimension ? B.DimensionRange.Greatest : B.DimensionRange.Least;
  return "index " + std::to_string(E.Value) + " of dimension " +
         std::to_string(B.OutOfDimension + 1) + " when " +
         iterationText(E, U.Subscripts[B.OutOfDimension]);
}

ZQOpaqueCheckRelatedCode declarationRelated(const VarInfo &V,
                                            const std::vector<DeclaredDimension> &Dims) {
  ZQOpaqueCheckRelatedCode R;
  R.Subtitle = "Declaration";
  R.Items.push_back({V.Declaration, declarationText(V, Dims)});
  return R;
}

// The part that the memory and dimension checks share. The check sits at the access, not at the
// loop, and the declaration is attached only when its position is known.
std::shared_ptr<ZQOpaqueCheck> boundsCheck(ZQCheckID Id, const Use &U, const AccessBounds &B,
                                           const ScopeNode &Loop) {
  auto C = newLoopCheck(Id, U.Where);
  C->Context.Variable = U.Var->Declaration;
  C->Context.InnerLoop = Loop.Begin;
  if (U.Var->Declaration.Valid)
    C->mutableRelated().push_back(declarationRelated(*U.Var, B.Dimensions));
  return C;
}

std::shared_ptr<ZQOpaqueCheck> outOfMemory(const Use &U, const AccessBounds &B,
                                           const ScopeNode &Loop) {
  auto C = boundsCheck(CheckOutOfMemoryBounds, U, B, Loop);
  const DeclaredDimension &D = B.Dimensions[B.OutOfDimension];
  std::string Memory;
  // With one dimension the index alone shows which end is passed. With more, the offset into the
  // flattened array tells: for a[10][20] Total is 200, so a greatest offset of 200 or more is past
  // the end.
  if (B.Dimensions.size() > 1) {
    long long Total = 1;
    for (const DeclaredDimension &X : B.Dimensions)
      Total *= X.Extent;
    bool Past = B.Memory.Greatest.Value >= Total;
    const Extreme &E = Past ? B.Memory.Greatest : B.Memory.Least;
    Memory = std::string(Past ? ", and past the end" : ", and before the start") +
             " of the array when " + iterationText(E, *flattenedOffset(U));
  }
  C->Suggestion = quoted(accessText(U)) + " reaches " + leavingText(U, B) + ", outside " +
                  boundsText(D) + Memory + " (declared " +
                  quoted(declarationText(*U.Var, B.Dimensions)) +
                  "): correct the loop bounds or the subscript, or declare the array larger";
  return C;
}

// For an access that stays in the array's memory: with a[10][20], a[0][20] is the element a[1][0].
std::shared_ptr<ZQOpaqueCheck> outOfDimension(const Use &U, const AccessBounds &B,
                                              const ScopeNode &Loop) {
  auto C = boundsCheck(CheckOutOfDimensionBounds, U, B, Loop);
  const DeclaredDimension &D = B.Dimensions[B.OutOfDimension];
  C->Suggestion = quoted(accessText(U)) + " reaches " + leavingText(U, B) + ", outside " +
                  boundsText(D) + " (declared " + quoted(declarationText(*U.Var, B.Dimensions)) +
                  "), so it touches an element of a neighbouring row: keep every index "
                  "within its dimension, or index a one-dimensional view of the array if "
                  "crossing rows is intended";
  return C;
}

// An access with the scope that directly holds it, since the bounds and conflict tests need both.
// The pointers are borrowed, so a list of these must not outlive the scope tree.
struct PlacedArrayAccess {
  const Use *U;
  const ScopeNode *Loop;
};

// Matches the variable by address, not by name, and lists the accesses of a scope before those of
// its children.
void collect(const ScopeNode &N, const VarInfo &V, std::vector<PlacedArrayAccess> &Out) {
  for (const Use &U : N.uses())
    if (U.Var.get() == &V)
      Out.push_back({&U, &N});
  for (const ScopeRef &C : N.Children)
    collect(*C, V, Out);
}

// Looks at a loop in two ways: at the accesses directly in its body, one by one, and, when it is
// an OpenMP parallel loop, at the accesses of each shared variable at any depth. The racing test
// keeps one access from being reported both ways.
class BoundsChecks final : public CheckDetector {
public:
  void loop(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
            LoopChecks &Out) const override {
    // Each access is judged in the loop whose body holds it.
    for (const Use &U : Loop.uses()) {
      if (!U.IsElement || !U.Var->Type || U.Var->Type->Extents.empty())
        continue;
      std::optional<AccessBounds> B = certainlyOutOfBounds(U, Loop);
      if (!B)
        continue;
      // Leaving the memory takes precedence over leaving a dimension. In Fortran, an access that
      // stays in memory is reported only when it races.
      if (B->OutOfMemory)
        Out.push_back(outOfMemory(U, *B, Loop));
      else if (U.Var->Lang != LangFortran && !racing(U, Loop))
        Out.push_back(outOfDimension(U, *B, Loop));
    }
    races(Loop, Analysis, Texts, Out);
  }

private:
  // Whether a parallel loop around the access races through it: reported
  // there as a recurrence.
  static bool racing(const Use &U, const ScopeNode &Loop) {
    // Compares the access itself, not just its variable: another access of the same array that
    // leaves its dimension still gets its own check.
    for (const ScopeNode *N = &Loop; N && N->IsLoop; N = N->Parent.lock().get())
      if (N->Parallelized && outOfDimensionRecurrence(*N, *U.Var) == &U)
        return true;
    return false;
  }

  static void races(const ScopeNode &Loop, const ZQOpaqueAnalysis &Analysis, SourceTexts &Texts,
                    LoopChecks &Out) {
    std::optional<AnnotatedLoop> A = AnnotatedLoop::of(Loop, Analysis, Texts);
    if (!A || !A->Directive.ompParallelLoop() || A->Synchronised)
      return;
    for (const ZQOpaqueUsedVariable &UV : A->Section.Variables) {
      const VarInfo &V = *UV.Var;
      // A variable that is only read cannot race, and one that is not shared has no elements in
      // common between threads.
      if (UV.Usage == ZQAccessKind_Read || A->sharingOf(V).Kind != Sharing::Shared)
        continue;
      const Use *X = outOfDimensionRecurrence(Loop, V);
      if (!X)
        continue;
      auto C = newLoopCheck(CheckOutOfDimensionRecurrence, X->Where);
      C->Context.Variable = V.Declaration;
      C->Context.OuterLoop = Loop.Begin;
      std::string Leaving;
      std::vector<PlacedArrayAccess> Uses;
      // The recurrence test returns the access without its scope, so the accesses are collected
      // again to find the scope that yields the index to quote. If no bounds come back, Leaving
      // stays empty and the sentence still reads.
      collect(Loop, V, Uses);
      for (const PlacedArrayAccess &P : Uses)
        if (P.U == X)
          if (auto B = accessOutOfBounds(*X, *P.Loop))
            Leaving = " reaches " + leavingText(*X, *B) + ", outside " +
                      boundsText(B->Dimensions[B->OutOfDimension]) + ", and";
      C->Suggestion = quoted(accessText(*X)) + Leaving +
                      " touches an element of a neighbouring " +
                      std::string(V.Lang == LangFortran ? "column" : "row") + " that another iteration of the "
                      "parallel loop writes, so the threads race on it: keep every index within "
                      "its dimension, or run the loop sequentially";
      C->mutableRelated().push_back(A->directiveRelated());
      C->mutableRelated().push_back(usesRelated("Uses of '" + V.Name + "' in the loop", A->usesOf(V)));
      Out.push_back(std::move(C));
    }
  }
};

} // namespace

const Use *outOfDimensionRecurrence(const ScopeNode &Loop, const VarInfo &V) {
  // Crossing into a neighbouring row or column takes at least two dimensions.
  if (!V.Type || V.Type->Extents.size() < 2)
    return nullptr;
  std::vector<PlacedArrayAccess> Uses;
  // One pair that conflicts dimension by dimension ends the search for V: its recurrence then
  // exists without any subscript leaving its dimension.
  collect(Loop, V, Uses);
  // Independent dimension by dimension...
  for (const PlacedArrayAccess &W : Uses)
    if (W.U->Kind != UseKind::Read)
      for (const PlacedArrayAccess &X : Uses)
        if (mayConflictDimensionwise(Loop, {W.U, W.Loop}, {X.U, X.Loop}))
          return nullptr;
  // ...but not in memory, through an access that leaves its dimension.
  for (const PlacedArrayAccess &X : Uses) {
    // With a[10][20], let iteration i, from 0 to 8, write a[i][0] to a[i][19] and read a[i][20].
    // No dimension shows a conflict, yet iteration 0 reads a[1][0], which iteration 1 writes.
    // Accesses that leave the memory are skipped here, as they have a check of their own.
    std::optional<AccessBounds> B = certainlyOutOfBounds(*X.U, *X.Loop);
    if (!B || B->OutOfMemory)
      continue;
    // X is also tried against itself when it is a write, since two iterations may write one
    // element through it.
    for (const PlacedArrayAccess &W : Uses)
      if (W.U->Kind != UseKind::Read &&
          mayConflictAcrossIterations(Loop, {W.U, W.Loop}, {X.U, X.Loop}))
        return X.U;
  }
  return nullptr;
}

std::unique_ptr<CheckDetector> makeBoundsChecks() { return std::make_unique<BoundsChecks>(); }

} // namespace zq
