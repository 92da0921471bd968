// Checks of a rewrite request: the AutoFix and its variants, the edition
// mode, and the code the inputs point at.
#ifndef TALVO_CLI_REWRITEVALIDATION_H
#define TALVO_CLI_REWRITEVALIDATION_H

#include "cli/RewriteVariants.h"
#include "support/RewriteRequest.h"
#include "support/TalvoFilter.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/raw_ostream.h"

#include <optional>

namespace talvo {

class ParsedArgumentsData;

/// Warns about deprecated --variant words; always true.
bool warnDeprecatedVariants(ParsedArgumentsData &Data,
                            llvm::raw_ostream &ErrorStream);

/// Builds and stores the rewrite request and checks the edition mode.
bool validateRewriteRequest(llvm::raw_ostream &ErrorStream,
                            ParsedArgumentsData &Data);

/// A variant with the text it was requested by.
struct PickedVariant {
  RewriteVariant variant;
  std::string text;
};

/// Appends the variants of Items (or the family's default when there are
/// none); false after the message about the first word the family refuses.
bool parseRewriteVariants(llvm::raw_ostream &ErrorStream,
                          llvm::StringRef ProgramName,
                          llvm::SmallVectorImpl<PickedVariant> &Variants,
                          const VariantFamily &Family, llvm::StringRef CheckText,
                          llvm::ArrayRef<llvm::StringRef> Items);

/// Checks that the inputs name one file and the code element the request
/// rewrites.
bool validateRewriteTargets(llvm::raw_ostream &ErrorStream,
                            ParsedArgumentsData &Data);

/// The filter's print form, or "<invalid>".
void printOptionalFilter(llvm::raw_ostream &OS,
                         const std::optional<TalvoFilter> &Filter);

} // namespace talvo

#endif
