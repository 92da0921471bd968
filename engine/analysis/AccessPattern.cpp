// Access patterns.
#include "analysis/AccessPattern.h"

#include "zq/Model.h"

namespace zq {

namespace {

// The dimension that is contiguous in memory: the last in C, the first in Fortran.
size_t contiguousDimension(const Use &U) {
  // With no subscripts the C branch wraps to a huge index; classifyAccess returns such an access
  // as invariant before using the value.
  return U.Var->Lang == LangFortran ? 0 : U.Subscripts.size() - 1;
}

// Elements between consecutive entries of dimension D, when the extents of
// the faster dimensions are known.
std::optional<long long> elementsPerStep(const Use &U, size_t D) {
  const std::vector<long long> &Ext = U.Var->Type->Extents;
  if (Ext.size() != U.Subscripts.size())
    return std::nullopt;
  // For C extents 10, 20, 30, dimension 0 gives 20 * 30 = 600; for the same extents in Fortran,
  // dimension 2 gives 10 * 20 = 200. The contiguous dimension gives the empty product, 1.
  long long Product = 1;
  if (U.Var->Lang == LangFortran) {
    for (size_t I = 0; I < D; ++I) {
      if (Ext[I] <= 0)
        return std::nullopt;
      Product *= Ext[I];
    }
  } else {
    for (size_t I = D + 1; I < Ext.size(); ++I) {
      // An extent that is not positive is taken as unknown, so no product can be given. The extent
      // of D itself is never needed.
      if (Ext[I] <= 0)
        return std::nullopt;
      Product *= Ext[I];
    }
  }
  return Product;
}

} // namespace

// The tests run from the least predictable pattern to the most regular, and the first match
// decides. Later steps rely on the earlier ones: coefficients are read only once all subscripts
// are known to be valid and direct.
ZQOpaqueMemoryAccess classifyAccess(const Use &U, const ScopeNode &Loop) {
  ZQOpaqueMemoryAccess A;
  for (const AffineForm &F : U.Subscripts)
    if (F.Indirect) {
      A.Type = ZQAccessPattern_Indirect;
      A.Details = "indirect access through '" + F.Text + "'";
      return A;
    }
  for (const AffineForm &F : U.Subscripts)
    if (!F.Valid) {
      A.Type = ZQAccessPattern_NonSequential;
      A.Details = "non-affine subscript '" + F.Text + "'";
      return A;
    }
  const VarInfo *V = Loop.Induction.get();
  if (!V || !Loop.Countable) {
    A.Type = ZQAccessPattern_NonSequential;
    A.Details = "loop without an induction variable";
    return A;
  }
  size_t Contiguous = contiguousDimension(U);
  bool Moves = false;
  for (const AffineForm &F : U.Subscripts)
    Moves = Moves || F.dependsOn(V);
  // Also taken when there are no subscripts at all, which protects the indexing by Contiguous
  // below.
  if (!Moves) {
    A.Type = ZQAccessPattern_Invariant;
    A.Details = "invariant in loop over '" + V->Name + "'";
    return A;
  }
  long long Step = Loop.Step;
  bool OnlyContiguous = true;
  for (size_t D = 0; D < U.Subscripts.size(); ++D)
    if (D != Contiguous && U.Subscripts[D].dependsOn(V))
      OnlyContiguous = false;
  // Elements moved per iteration: a coefficient of 2 with a loop step of -1 gives -2, which is
  // strided, while 1 with step -1 gives -1 and is still sequential.
  long long Stride = U.Subscripts[Contiguous].coefficientOf(V) * Step;
  if (OnlyContiguous && (Stride == 1 || Stride == -1)) {
    A.Type = ZQAccessPattern_Sequential;
    A.Details = Stride == 1 ? "stride 1" : "stride -1";
    return A;
  }
  A.Type = ZQAccessPattern_Strided;
  if (OnlyContiguous) {
    A.Details = "stride " + std::to_string(Stride);
    return A;
  }
  // Moving along a slower dimension.
  long long Elements = 0;
  bool Known = true;
  // Adds up the movement of all dimensions. For a[i][i] in C with extents 10 and 20 and step 1,
  // this is 1 * 20 + 1 * 1, so "stride 21".
  for (size_t D = 0; D < U.Subscripts.size(); ++D) {
    long long K = U.Subscripts[D].coefficientOf(V) * Step;
    if (!K)
      continue;
    std::optional<long long> Per = elementsPerStep(U, D);
    // One unknown distance makes the sum meaningless, so the text falls back to a general wording.
    if (!Per) {
      Known = false;
      break;
    }
    Elements += K * *Per;
  }
  A.Details = Known ? "stride " + std::to_string(Elements) : "non-consecutive (stride of a row)";
  return A;
}

// Sums up all accesses to one variable. Loops runs parallel to Uses, with Loops[I] the loop of
// Uses[I], so it must be at least as long.
int memoryPatternOf(const std::vector<ZQOpaqueMemoryAccess> &Accesses, const VarInfo &V,
                    const std::vector<const Use *> &Uses,
                    const std::vector<const ScopeNode *> &Loops) {
  if (V.Type->Kind == KindScalar)
    return ZQMemoryPattern_None;
  if (Accesses.empty())
    return ZQMemoryPattern_NotApplicable;
  bool AllSequential = true, AnyIrregular = false;
  for (const ZQOpaqueMemoryAccess &A : Accesses) {
    // Invariant accesses do not spoil a sequential result, and strided ones do without counting as
    // irregular.
    AllSequential = AllSequential && (A.Type == ZQAccessPattern_Sequential ||
                                      A.Type == ZQAccessPattern_Invariant);
    AnyIrregular = AnyIrregular || A.Type == ZQAccessPattern_Indirect ||
                   A.Type == ZQAccessPattern_NonSequential;
  }
  if (AnyIrregular)
    return ZQMemoryPattern_Other;
  bool MultiDim = false;
  for (const Use *U : Uses)
    MultiDim = MultiDim || U->Subscripts.size() > 1;
  if (!MultiDim)
    return AllSequential ? ZQMemoryPattern_Linear : ZQMemoryPattern_Other;
  // Multi-dimensional: the innermost loop walks the last dimension in
  // row-major order, the first in column-major order.
  bool Row = true, Col = true;
  for (size_t I = 0; I < Uses.size(); ++I) {
    const Use &U = *Uses[I];
    const VarInfo *Ind = Loops[I]->Induction.get();
    // Uses with one subscript or a loop without an induction variable say nothing about the order
    // and leave both flags alone.
    if (U.Subscripts.size() < 2 || !Ind)
      continue;
    // Row survives if the induction variable is absent from every dimension but the last. For
    // a[i][j] in a loop over j, Row stays true and Col turns false, so the result is row-major.
    for (size_t D = 0; D + 1 < U.Subscripts.size(); ++D)
      Row = Row && !U.Subscripts[D].dependsOn(Ind);
    for (size_t D = 1; D < U.Subscripts.size(); ++D)
      Col = Col && !U.Subscripts[D].dependsOn(Ind);
  }
  if (Row && !Col)
    return ZQMemoryPattern_RowMajor;
  if (Col && !Row)
    return ZQMemoryPattern_ColMajor;
  // Reached when both orders fit or neither does, for example when the loop moves no subscript;
  // the access types then decide.
  return AllSequential ? ZQMemoryPattern_Linear : ZQMemoryPattern_Other;
}

} // namespace zq
