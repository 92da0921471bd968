// The syntax tree of a Fortran source from the project's own grammar
// (grammar/fortran), and small helpers to read its nodes by type and field.
#ifndef ZQ_FRONTEND_FORTRAN_FORTRANSYNTAX_H
#define ZQ_FRONTEND_FORTRAN_FORTRANSYNTAX_H

#include "frontend/fortran/SyntaxNode.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// One child of a node, with the field it fills (empty for none).
struct SyntaxChild {
  SyntaxNode Node;
  std::string_view Field;
};

/// A parsed source: its text and the index of its syntax tree. The nodes
/// refer to both, so they live together.
class SyntaxTree {
public:
  SyntaxTree(std::string Text, TSNode Root) : Text(std::move(Text)), Index(Root) {}
  SyntaxTree(const SyntaxTree &) = delete;
  SyntaxTree &operator=(const SyntaxTree &) = delete;

  SyntaxNode root() const { return SyntaxNode(Index, 0); }
  const SyntaxIndex &index() const { return Index; }
  const std::string &text() const { return Text; }
  /// The source text a node covers, as written.
  std::string_view textOf(SyntaxNode N) const;

private:
  std::string Text;
  SyntaxIndex Index;
};

/// Parses free-form Fortran text; null only when the parser cannot run.
std::unique_ptr<SyntaxTree> parseFortran(std::string Text);

/// Every child in order, with its field; extras left out.
std::vector<SyntaxChild> childrenOf(SyntaxNode N);
/// The children before the first one of field \p Field (all of them when
/// none has it): the type and attributes of a declaration without its
/// declarators, say, however many it has.
std::vector<SyntaxChild> childrenBefore(SyntaxNode N, std::string_view Field);
/// The named children in order; extras left out.
std::vector<SyntaxNode> namedChildrenOf(SyntaxNode N);
/// The first named child, extras left out, or a null node.
SyntaxNode firstNamedChild(SyntaxNode N);
/// The first child in a field, or a null node.
SyntaxNode fieldOf(SyntaxNode N, std::string_view Field);
/// Every child in a field, in order.
std::vector<SyntaxNode> fieldsOf(SyntaxNode N, std::string_view Field);
/// The first named child of a type, or a null node.
SyntaxNode childOfType(SyntaxNode N, std::string_view Type);

/// A name in lower case (Fortran names ignore case).
std::string lowerName(std::string_view Text);
/// Text without blanks, continuation marks and comments, in lower case:
/// what two spellings of the same expression have in common.
std::string compactText(std::string_view Text);

} // namespace zq

#endif
