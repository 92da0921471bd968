// The constructs of `EndStatementSeparation`, by end statement node type.
#ifndef TALVO_FORMAT_RULES_ENDCONSTRUCT_H
#define TALVO_FORMAT_RULES_ENDCONSTRUCT_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

#include <optional>

namespace talvo::format {

/// The end statement node types; a type's position is its construct.
llvm::ArrayRef<llvm::StringLiteral> getEndStatementTypes();

/// The construct of an end statement node type; none for any other type.
std::optional<unsigned> getEndConstruct(llvm::StringRef NodeType);

} // namespace talvo::format

#endif
