// How messages and reports name the variables the analysis reports.
#ifndef TALVO_SUPPORT_VARIABLENAMES_H
#define TALVO_SUPPORT_VARIABLENAMES_H

#include "zq/Model.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <optional>
#include <string>

namespace talvo {

/// " `NAME`", followed by " (defined at WHERE)" when WHERE is given.
std::string formatVariableMention(llvm::StringRef Name,
                                  std::optional<llvm::StringRef> DefinedAt);

/// The distinct data-member names of the uses, in the order first met; uses
/// without a member are skipped.
llvm::SmallVector<std::string, 8>
collectDataMemberNames(ZQOpaqueUsedVariableUseList *Uses);

/// The variable's own name, or the member it is used through: one member
/// gives its name, several give their common prefix and "<multiple>".
std::string getUsedVariableName(ZQOpaqueUsedVariable *Variable);

} // namespace talvo

#endif
