//===- TreeText.h - Canonical layout of printed syntax trees ------------===//
//
// A printed tree is a parenthesised list: "(type" children ")" for a named
// node or an anonymous node with children, "\"type\"" for an anonymous leaf,
// "field:" before a child that a field names, and optional positions
// "[row, column] - [row, column]" after a type. Layout (line breaks and
// indentation) carries no meaning; layoutTreeText gives every such text one
// canonical layout, so expected and actual trees compare as strings.
//
//===----------------------------------------------------------------------===//

#ifndef TALVO_GRAMMAR_FORTRAN_TEST_TREETEXT_H
#define TALVO_GRAMMAR_FORTRAN_TEST_TREETEXT_H

#include "llvm/ADT/StringRef.h"
#include "llvm/Support/Error.h"

#include <string>

namespace talvo::grammar {

/// Lays out a printed tree: one node per line, two blanks of indentation per
/// level, a field label on the line of its node, closing parentheses at the
/// end of the last line they close. Fails on unbalanced parentheses or an
/// unterminated quoted type.
llvm::Expected<std::string> layoutTreeText(llvm::StringRef Text);

} // namespace talvo::grammar

#endif
