// The AutoFix paradigm of an AutoFix kind and predicates over the variants
// of a rewrite request.
#ifndef TALVO_SUPPORT_VARIANTPREDICATES_H
#define TALVO_SUPPORT_VARIANTPREDICATES_H

#include "support/EngineEnums.h"
#include "support/RewriteRequest.h"

#include "llvm/ADT/ArrayRef.h"

namespace talvo {

AutoFixParadigm getAutoFixParadigm(AutoFixKind Kind, bool Teams);

/// True when the kind of every variant is one of Kinds; true for no variants.
bool areAllVariantsOfKinds(llvm::ArrayRef<CodeGenVariant> Variants,
                           const AutoFixKind *Kinds, size_t NumKinds);

/// Every variant is a SIMD directive (OpenMP simd, clang, GNU or Intel).
bool areAllVariantsSimd(llvm::ArrayRef<CodeGenVariant> Variants);
/// Every variant fixes declarations (implicit none, intents, use lists).
bool areAllVariantsDeclarationFixes(llvm::ArrayRef<CodeGenVariant> Variants);
/// Every variant is an explicit save or a split initialisation.
bool areAllVariantsSaveFixes(llvm::ArrayRef<CodeGenVariant> Variants);

} // namespace talvo

#endif
