// What the analysis of a syntax tree does with the nodes of each type,
// answered once per grammar symbol.
#ifndef TALVO_FORMAT_NODEROLES_H
#define TALVO_FORMAT_NODEROLES_H

#include "format/tree/NestingClassification.h"

#include "llvm/ADT/StringRef.h"

#include <cstdint>

namespace talvo::format {

/// What the analysis checks on a leaf.
enum class LeafRole : uint8_t { None, Continuation, DirectiveWord, Literal };

/// What the analysis visits a node for; the types are exclusive.
enum class VisitRole : uint8_t {
  None,
  Whitespace,
  MacroDefinition,
  Call,
  PreprocessorConstruct,
  Name,
  StatementLabel
};

/// The region of the text a node makes.
enum class RegionRole : uint8_t { None, Comment, ProgramUnit, Hollerith };

/// Everything the walk asks of a node's type, answered once per symbol
/// instead of comparing the type's name with each one on every node.
struct NodeRoles {
  /// The type's name.
  llvm::StringRef type;
  LeafRole leaf = LeafRole::None;
  VisitRole visit = VisitRole::None;
  RegionRole region = RegionRole::None;
  IndentType indent = IndentType::None;
  /// The type may be that of an operator whose blanks the spacing keeps.
  bool mayBeOperator = false;
};

NodeRoles classifyNodeRoles(llvm::StringRef Type);

} // namespace talvo::format

#endif
