/*
 * Classifies an access in stages: indirect subscripts first, then invalid ones, then use of the
 * loop variable outside the contiguous dimension, and last the size of the stride.
 */
#include "checks/AccessIrregularity.h"

#include <cstdlib>

namespace zq {

// U needs at least one subscript, since size() - 1 would wrap around on an empty list. Stride is
// left untouched when the result is Indirect or NonConsecutive.
Irregular classifyAccess(const Use &U, const ScopeNode &Loop, long long &Stride) {
  for (const AffineForm &F : U.Subscripts)
    if (F.Indirect)
      return Irregular::Indirect;
  for (const AffineForm &F : U.Subscripts)
    if (!F.Valid)
      return Irregular::NonConsecutive;
  const VarInfo *V = Loop.Induction.get();
  size_t Contiguous = U.Var->Lang == LangFortran ? 0 : U.Subscripts.size() - 1;
  for (size_t D = 0; D < U.Subscripts.size(); ++D)
    if (D != Contiguous && U.Subscripts[D].dependsOn(V))
      return Irregular::NonConsecutive;
  // The loop's step scales the coefficient: a[2*i] with step 3 gives 6, which is Strided. Strides
  // of 1, -1 and 0 all give None.
  Stride = U.Subscripts[Contiguous].coefficientOf(V) * Loop.Step;
  return std::llabs(Stride) > 1 ? Irregular::Strided : Irregular::None;
}

} // namespace zq
