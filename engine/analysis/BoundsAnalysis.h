// Bounds of element accesses: the values each subscript takes over the
// iterations of the loops around the access, compared with the extents the
// array is declared with. A finding comes with a witness, the iteration
// where the subscript leaves its dimension, so only accesses that do run
// out of bounds are reported: the loops' bounds must be constants (or
// forms of the enclosing loops' variables) and the access must run on
// every iteration of its loop.
#ifndef ZQ_ANALYSIS_BOUNDSANALYSIS_H
#define ZQ_ANALYSIS_BOUNDSANALYSIS_H

#include "model/Scope.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq {

/// An extreme value of a subscript and the iteration that reaches it: the
/// value of each induction variable, outermost loop first.
struct Extreme {
  long long Value = 0;
  std::vector<std::pair<const VarInfo *, long long>> Iteration;
};

/// The least and greatest values of a subscript over the loop nest.
struct ValueRange {
  Extreme Least, Greatest;
};

/// One dimension of an array as declared: [Lower, Lower + Extent); an
/// Extent of 0 is not known.
struct DeclaredDimension {
  long long Lower = 0;
  long long Extent = 0;
};

/// What the bounds analysis finds for one element access.
struct AccessBounds {
  std::vector<DeclaredDimension> Dimensions;
  /// The first dimension whose subscript leaves its bounds, or -1.
  int OutOfDimension = -1;
  /// Its range, and whether it passes the upper bound (else the lower).
  ValueRange DimensionRange;
  bool AboveDimension = false;
  /// The access leaves the memory of the whole array; Memory is the range
  /// of the element offset from the array's first element.
  bool OutOfMemory = false;
  ValueRange Memory;
};

/// The values an affine subscript takes over the loops around it, from
/// Inner (the loop whose body holds the access) out to the outermost loop;
/// none unless every name in it is the variable of one of those loops and
/// both extremes are reached by iterations that run.
std::optional<ValueRange> subscriptRange(const AffineForm &F, const ScopeNode &Inner);

/// The declared dimensions of a variable (none when it has no extents).
std::vector<DeclaredDimension> declaredDimensions(const VarInfo &V);

/// The element offset of an access from the array's first element, when
/// every dimension but the outermost (the last in Fortran) has a known
/// extent: a[i][j] of double a[n][100] is 100*i + j.
std::optional<AffineForm> flattenedOffset(const Use &U);

/// The bounds of an element access that runs on every iteration of Inner,
/// when one of its subscripts provably leaves its dimension; none when the
/// access stays within bounds or nothing can be proved.
std::optional<AccessBounds> accessOutOfBounds(const Use &U, const ScopeNode &Inner);

/// Whether a subscript of the access provably leaves its dimension (on
/// some iteration, guarded or not): the access then reaches elements of
/// the neighbouring rows or columns, and its subscripts cannot be compared
/// with others dimension by dimension.
bool leavesDimension(const Use &U, const ScopeNode &Inner);

/// The access as written: "a[i][j+1]" in C, "a(i+1, j)" in Fortran.
std::string accessText(const Use &U);
/// The iteration of an extreme, with the variables the subscript F uses:
/// "i = 9, j = 99".
std::string iterationText(const Extreme &E, const AffineForm &F);

} // namespace zq

#endif
