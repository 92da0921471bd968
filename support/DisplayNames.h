// The texts that stand for the values of the analysis library's enumerations
// in reports and messages.
#ifndef TALVO_SUPPORT_DISPLAYNAMES_H
#define TALVO_SUPPORT_DISPLAYNAMES_H

#include "support/EngineEnums.h"

#include "zq/Common.h"

#include "llvm/ADT/StringRef.h"

namespace talvo {

llvm::StringRef getMemoryPatternName(MemoryPattern Value);
llvm::StringRef getAccessPatternName(AccessPattern Value);
llvm::StringRef getVariableKindName(VariableKind Value);
llvm::StringRef getSourceLanguageName(SourceLanguage Value);
/// The bracketed form: "[]", "[VERBOSE]", ... "[FATAL]".
llvm::StringRef getMessageSeverityName(MessageSeverity Value);
llvm::StringRef getComputePatternName(ComputePattern Value);
/// "read/write" or, with Short, "rw".
llvm::StringRef getAccessKindName(AccessKind Value, bool Short);
llvm::StringRef getAutoFixParadigmName(AutoFixParadigm Value);
llvm::StringRef getAutoFixKindName(AutoFixKind Value);
llvm::StringRef getIncompleteActionName(IncompleteAction Value);

/// The check's text identifier (ZQR001, ZQD002, RMK010, ...) as the analysis
/// library gives it; empty when it gives none.
llvm::StringRef getCheckTextId(ZQCheckID Id);

/// The name of a supported compiler kind as the analysis library gives it.
llvm::StringRef getSupportedCompilerKindName(int32_t Kind);

} // namespace talvo

#endif
