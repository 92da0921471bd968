/*
 * Sorts AutoFix kinds into paradigms and tests whether a list of variants stays within one family
 * of kinds. The paradigm comes from a switch; the three family tests share areAllVariantsOfKinds
 * and differ only in the table they pass. For an empty list all three hold at once, so a caller
 * that needs a variant must check for that itself.
 */
#include "support/VariantPredicates.h"

#include <algorithm>
#include <iterator>

namespace talvo {
namespace {

// The same four kinds that getAutoFixParadigm maps to Simd; a new SIMD kind has to be added in
// both places.
constexpr AutoFixKind SimdKinds[] = {AutoFixKind::OmpSimd,
                                     AutoFixKind::ClangLoopVectorize,
                                     AutoFixKind::GnuIvdep,
                                     AutoFixKind::IntelIvdep};
constexpr AutoFixKind DeclarationFixKinds[] = {
    AutoFixKind::InsertImplicitNone, AutoFixKind::InsertArgumentIntent,
    AutoFixKind::AdjustUseExprs};
// Together with DeclarationFixKinds this covers the kinds mapped to Modernization. A list mixing
// the two tables, such as AddExplicitSave with AdjustUseExprs, satisfies neither predicate.
constexpr AutoFixKind SaveFixKinds[] = {
    AutoFixKind::AddExplicitSave, AutoFixKind::SplitVariableInitialization};

} // namespace

AutoFixParadigm getAutoFixParadigm(AutoFixKind Kind, bool Teams) {
  switch (Kind) {
  case AutoFixKind::Unknown:
    return AutoFixParadigm::Invalid;
  case AutoFixKind::OmpParallelLoop:
  case AutoFixKind::OmpPrivatizedParallelLoop:
    return AutoFixParadigm::MultiThreading;
  case AutoFixKind::OmpParallelTasking:
    return AutoFixParadigm::Tasking;
  case AutoFixKind::OmpParallelTaskloop:
    return AutoFixParadigm::Taskloop;
  case AutoFixKind::OmpTargetParallelLoop:
    // Teams matters for this kind alone; AccParallelLoop counts as Offloading whatever its value.
    return Teams ? AutoFixParadigm::Offloading
                 : AutoFixParadigm::OffloadingWithoutTeams;
  case AutoFixKind::AccParallelLoop:
    return AutoFixParadigm::Offloading;
  case AutoFixKind::NativeParallel:
    return AutoFixParadigm::NativeParallelization;
  case AutoFixKind::OmpSimd:
  case AutoFixKind::ClangLoopVectorize:
  case AutoFixKind::GnuIvdep:
  case AutoFixKind::IntelIvdep:
    return AutoFixParadigm::Simd;
  case AutoFixKind::LoopInterchange:
    return AutoFixParadigm::LoopInterchange;
  case AutoFixKind::InsertImplicitNone:
  case AutoFixKind::InsertArgumentIntent:
  case AutoFixKind::AdjustUseExprs:
  case AutoFixKind::AddExplicitSave:
  case AutoFixKind::SplitVariableInitialization:
    return AutoFixParadigm::Modernization;
  }
  // Reached only by a value that no case lists, as the switch has no default.
  return AutoFixParadigm::Invalid;
}

bool areAllVariantsOfKinds(llvm::ArrayRef<CodeGenVariant> Variants,
                           const AutoFixKind *Kinds, size_t NumKinds) {
  return std::all_of(Variants.begin(), Variants.end(),
                     [&](const CodeGenVariant &Variant) {
                       // find returns the end pointer for a kind not in the table, and one such
                       // variant makes the result false.
                       return std::find(Kinds, Kinds + NumKinds,
                                        Variant.Kind) != Kinds + NumKinds;
                     });
}

bool areAllVariantsSimd(llvm::ArrayRef<CodeGenVariant> Variants) {
  return areAllVariantsOfKinds(Variants, SimdKinds, std::size(SimdKinds));
}

bool areAllVariantsDeclarationFixes(llvm::ArrayRef<CodeGenVariant> Variants) {
  return areAllVariantsOfKinds(Variants, DeclarationFixKinds,
                               std::size(DeclarationFixKinds));
}

bool areAllVariantsSaveFixes(llvm::ArrayRef<CodeGenVariant> Variants) {
  return areAllVariantsOfKinds(Variants, SaveFixKinds, std::size(SaveFixKinds));
}

} // namespace talvo
