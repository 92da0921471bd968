// What a node does to the nesting of the lines around it, which the
// analysis turns into the depth of each line: by its type alone, and by
// where it stands.
#ifndef TALVO_FORMAT_NESTINGCLASSIFICATION_H
#define TALVO_FORMAT_NESTINGCLASSIFICATION_H

#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"

#include <tree_sitter/api.h>

#include <cstdint>

namespace talvo::format {

struct StyleConfig;

/// What a node does to the depth of the lines from its own on.
enum class IndentAction {
  None,
  OutdentLine,
  IndentAfter,
  Outdent,
  CloseDoLabels,
  KeepUnindented
};

/// What a node type stands for in the nesting, by its name alone.
enum class IndentType : uint8_t {
  None,
  ProgramUnitStatement,
  ContainsSection,
  EndProgramUnit,
  EndDoLabel,
  StatementLabel,
  Clause,
  EndBranchingConstruct,
  EndConstruct,
  Comment,
  Opening,
};

/// The nesting type of the nodes of type \p Type.
IndentType classifyIndentType(llvm::StringRef Type);

/// What \p Node, of nesting type \p Kind, does to the nesting.
/// \p LabelBefore: a statement label may stand among the nodes of the
/// parent before \p Node. \p Parent: the node's parent; \p Scratch: a
/// cursor to search its children with. \p StartsLine: the node starts in
/// the first column of its line.
IndentAction classifyIndentation(TSNode Node, IndentType Kind,
                                 const StyleConfig &Style, bool LabelBefore,
                                 TSNode Parent, TSTreeCursor &Scratch,
                                 llvm::function_ref<bool()> StartsLine);

} // namespace talvo::format

#endif
