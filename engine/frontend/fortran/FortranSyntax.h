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

/// A node of a syntax tree; null for none.
using SyntaxNode = TSNode;

/// One child of a node, with the field it fills (empty for none).
struct SyntaxChild {
  SyntaxNode Node;
  std::string_view Field;
};

/// A parsed source. The tree refers to the text, so both live together.
class SyntaxTree {
public:
  SyntaxTree(std::string Text, TSTree *Tree) : Text(std::move(Text)), Tree(Tree) {}
  ~SyntaxTree();
  SyntaxTree(const SyntaxTree &) = delete;
  SyntaxTree &operator=(const SyntaxTree &) = delete;

  SyntaxNode root() const { return ts_tree_root_node(Tree); }
  const std::string &text() const { return Text; }
  /// The source text a node covers, as written.
  std::string_view textOf(SyntaxNode N) const;

private:
  std::string Text;
  TSTree *Tree;
};

/// Parses free-form Fortran text; null only when the parser cannot run.
std::unique_ptr<SyntaxTree> parseFortran(std::string Text);

inline bool isNull(SyntaxNode N) { return ts_node_is_null(N); }
inline uint32_t startByte(SyntaxNode N) { return ts_node_start_byte(N); }
inline uint32_t endByte(SyntaxNode N) { return ts_node_end_byte(N); }
inline bool isNamed(SyntaxNode N) { return ts_node_is_named(N); }
/// A node where the parser found an error (an ERROR node).
inline bool isError(SyntaxNode N) { return ts_node_is_error(N); }
/// A node the parser inserted to recover from an error.
inline bool isMissing(SyntaxNode N) { return ts_node_is_missing(N); }
/// Whether the node is or holds an error or a missing node.
inline bool hasError(SyntaxNode N) { return ts_node_has_error(N); }
/// The nearest visible ancestor, or a null node.
inline SyntaxNode parentOf(SyntaxNode N) { return ts_node_parent(N); }

// The children by position, counted with the extras (comments are named).
inline uint32_t childCount(SyntaxNode N) { return ts_node_child_count(N); }
inline SyntaxNode childAt(SyntaxNode N, uint32_t I) { return ts_node_child(N, I); }
inline uint32_t namedChildCount(SyntaxNode N) { return ts_node_named_child_count(N); }
inline SyntaxNode namedChildAt(SyntaxNode N, uint32_t I) { return ts_node_named_child(N, I); }
/// The next named node of the same parent, extras counted, or a null node.
inline SyntaxNode nextNamedSibling(SyntaxNode N) { return ts_node_next_named_sibling(N); }

/// The node type name ("do_loop", "identifier", "(", ...).
std::string_view typeOf(SyntaxNode N);
inline bool is(SyntaxNode N, std::string_view Type) { return !isNull(N) && typeOf(N) == Type; }

/// Comments, blanks and other extras that may stand between any two tokens.
bool isExtra(SyntaxNode N);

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

/// Two nodes are the same node of the same tree.
inline bool operator==(const TSNode &A, const TSNode &B) { return ts_node_eq(A, B); }

#endif
