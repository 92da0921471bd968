// The AutoFix variants a user picks for a rewrite, the variant families of
// the checks, and which variants may be requested together.
#ifndef TALVO_CLI_REWRITEVARIANTS_H
#define TALVO_CLI_REWRITEVARIANTS_H

#include "support/RewriteRequest.h"

#include "zq/Common.h"

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <utility>

namespace talvo {

enum class RewriteVariant : uint32_t {
  ExplicitSave = 0,
  Split = 1,
  AdjustUseExprs = 2,
  InsertArgumentIntent = 3,
  InsertImplicitNone = 4,
  LoopInterchange = 5,
  Native = 6,
  OmpFor = 7,
  OmpForSimd = 8,
  OmpTaskloop = 9,
  OmpTasking = 10,
  Acc = 11,
  OmpTeams = 12,
  OmpNoTeams = 13,
  OmpTeamsSimd = 14,
  Gnu = 15,
  Intel = 16,
  Llvm = 17,
  Omp = 18
};

/// The --variant words a check accepts; checks whose one AutoFix follows
/// from the check itself have a family without words.
struct VariantFamily {
  /// The accepted words and the variant each gives, in no particular order.
  llvm::ArrayRef<std::pair<llvm::StringLiteral, RewriteVariant>> words;
  RewriteVariant defaultVariant;
  /// The list that "Valid options are:" messages quote.
  llvm::StringLiteral validList;
};

/// The family of a check, or none when the check has no AutoFix that the
/// rewrite subcommand can apply.
std::optional<VariantFamily> getVariantFamily(ZQCheckID Id);

/// The variant that Word names in Family, compared exactly.
std::optional<RewriteVariant> parseVariantWord(const VariantFamily &Family,
                                               llvm::StringRef Word);

/// Whether two different variants may be requested in one rewrite.
bool areVariantsCompatible(RewriteVariant A, RewriteVariant B);

CodeGenVariant toCodeGenVariant(RewriteVariant Variant);

} // namespace talvo

#endif
