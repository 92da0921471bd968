//===- TreePrinter.h - Print a syntax tree with every node --------------===//
//
// Unlike the runtime's own string form, the printed tree shows anonymous
// nodes (keywords, operators, punctuation) as quoted types, the extras
// ("&", comment, whitespace, ...) where they stand, fields as "name:" labels,
// ERROR and MISSING nodes, and optionally each node's position.
//
//===----------------------------------------------------------------------===//

#ifndef TALVO_GRAMMAR_FORTRAN_TEST_TREEPRINTER_H
#define TALVO_GRAMMAR_FORTRAN_TEST_TREEPRINTER_H

#include "llvm/ADT/StringRef.h"

#include <string>
#include <tree_sitter/api.h>

namespace talvo::grammar {

struct TreePrintOptions {
  /// Print "[row, column] - [row, column]" (zero-based) after each type.
  bool Positions = false;
};

/// Prints the tree below \p Root in the canonical layout of TreeText.h.
std::string printTree(TSNode Root, const TreePrintOptions &Options = {});

/// Whether the tree below \p Root holds an ERROR or a MISSING node.
bool hasSyntaxError(TSNode Root);

} // namespace talvo::grammar

#endif
