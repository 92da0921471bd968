// The AutoFix lines of a check record: one heading per code-generation
// variant and the `rewrite` command line that applies it.
#ifndef TALVO_RESULTS_AUTOFIXLINES_H
#define TALVO_RESULTS_AUTOFIXLINES_H

#include "llvm/ADT/SmallVector.h"

#include <optional>
#include <string>

struct ZQOpaqueCheck;

namespace talvo {

struct CheckRecordContext;

/// Appends the AutoFix lines of the check to Lines, may append a note to
/// Suggestion, and returns true when one of the lines is a rewrite command.
bool addAutoFixLines(ZQOpaqueCheck *Check, const CheckRecordContext &Context,
                     std::optional<std::string> &Suggestion,
                     llvm::SmallVectorImpl<std::string> &Lines);

} // namespace talvo

#endif
