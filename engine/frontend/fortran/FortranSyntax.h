// The syntax tree of a Fortran source from the project's own grammar
// (grammar/fortran), and small helpers to read its nodes by type and field.
#ifndef ZQ_FRONTEND_FORTRAN_FORTRANSYNTAX_H
#define ZQ_FRONTEND_FORTRAN_FORTRANSYNTAX_H

#include <tree_sitter/api.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// One child of a node, with the field it fills (empty for none).
struct SyntaxChild {
  TSNode Node;
  std::string_view Field;
};

/// A parsed source. The tree refers to the text, so both live together.
class SyntaxTree {
public:
  SyntaxTree(std::string Text, TSTree *Tree) : Text(std::move(Text)), Tree(Tree) {}
  ~SyntaxTree();
  SyntaxTree(const SyntaxTree &) = delete;
  SyntaxTree &operator=(const SyntaxTree &) = delete;

  TSNode root() const { return ts_tree_root_node(Tree); }
  const std::string &text() const { return Text; }
  /// The source text a node covers, as written.
  std::string_view textOf(TSNode N) const;

private:
  std::string Text;
  TSTree *Tree;
};

/// Parses free-form Fortran text; null only when the parser cannot run.
std::unique_ptr<SyntaxTree> parseFortran(std::string Text);

/// The node type name ("do_loop", "identifier", "(", ...).
std::string_view typeOf(TSNode N);
inline bool is(TSNode N, std::string_view Type) { return N.id && typeOf(N) == Type; }

/// Comments, blanks and other extras that may stand between any two tokens.
bool isExtra(TSNode N);

/// Every child in order, with its field; extras left out.
std::vector<SyntaxChild> childrenOf(TSNode N);
/// The children before the first one of field \p Field (all of them when
/// none has it): the type and attributes of a declaration without its
/// declarators, say, however many it has.
std::vector<SyntaxChild> childrenBefore(TSNode N, std::string_view Field);
/// The named children in order; extras left out.
std::vector<TSNode> namedChildrenOf(TSNode N);
/// The first named child, extras left out, or a null node.
TSNode firstNamedChild(TSNode N);
/// The first child in a field, or a null node.
TSNode fieldOf(TSNode N, std::string_view Field);
/// Every child in a field, in order.
std::vector<TSNode> fieldsOf(TSNode N, std::string_view Field);
/// The first named child of a type, or a null node.
TSNode childOfType(TSNode N, std::string_view Type);

/// A name in lower case (Fortran names ignore case).
std::string lowerName(std::string_view Text);
/// Text without blanks, continuation marks and comments, in lower case:
/// what two spellings of the same expression have in common.
std::string compactText(std::string_view Text);

} // namespace zq

#endif
