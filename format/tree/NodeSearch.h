// Small services on syntax nodes: type, byte range and the pre-order walk.
#ifndef TALVO_FORMAT_NODESEARCH_H
#define TALVO_FORMAT_NODESEARCH_H

#include "format/tree/SyntaxTreeWalk.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/STLFunctionalExtras.h"
#include "llvm/ADT/StringRef.h"

#include <tree_sitter/api.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <utility>

namespace talvo::format {

/// The node's type name; empty when it has none. The names of the Fortran
/// grammar's symbols are read once, so this is a table look-up.
llvm::StringRef getNodeType(TSNode Node);

/// The node's public grammar symbol and its type name.
std::pair<TSSymbol, llvm::StringRef> getNodeSymbolAndType(TSNode Node);

/// The type name of a public symbol of a Fortran node.
llvm::StringRef getSymbolTypeName(TSSymbol Symbol);

/// The id of a field of the Fortran grammar; 0 when there is none.
TSFieldId getFieldId(llvm::StringRef Name);

/// A character literal with a kind prefix ("c_char_'a'"): one token, whose
/// literal is never parted from the prefix.
bool hasKindPrefix(TSNode Node);

/// Whether \p Type is one of \p Types.
inline bool isOneOf(llvm::StringRef Type,
                    std::initializer_list<llvm::StringLiteral> Types) {
  return llvm::is_contained(Types, Type);
}

/// The first sibling after \p Node that is not whitespace, found by
/// stepping the cursor \p Scratch from the node, instead of scanning the
/// parent's children from the first. The cursor is reset to \p Parent, the
/// node's parent, and descends to the node by its start, passing over the
/// hidden nodes of the parent's repetitions. The tree's own search passes
/// over siblings that end no later than the node (or the blanks) before
/// them: on meeting such an empty node, or when the descent misses the node,
/// the tree is asked.
std::optional<TSNode> findNextSolidSibling(TSNode Node, TSNode Parent,
                                           TSTreeCursor &Scratch);

/// The first child of \p Node of one of the given types.
std::optional<TSNode>
findChild(TSNode Node, std::initializer_list<llvm::StringLiteral> Types);

/// Whether a node type is a literal constant, whose text is never split.
inline bool isLiteralNodeType(llvm::StringRef Type) {
  return Type == "number_literal" || Type == "string_literal" ||
         Type == "prefixed_string_literal" || Type == "hollerith_constant" ||
         Type == "complex_literal" || Type == "boolean_literal";
}

/// Ends the process: a syntax node that ends before it starts is a broken
/// tree.
[[noreturn]] void reportNodeEndsBeforeStart();

/// The node's start byte, what ts_node_start_byte answers, read inline.
inline uint64_t getNodeStart(TSNode Node) { return Node.context[0]; }

/// {start byte, end byte}; an end before the start is a broken tree. Inline,
/// as the rules ask it of most nodes: the start is the node's own (what
/// ts_node_start_byte answers), the size its subtree's.
inline std::pair<uint64_t, uint64_t> getNodeByteRange(TSNode Node) {
  uint32_t Start = uint32_t(getNodeStart(Node));
  uint64_t Begin = Start,
           End = uint32_t(Start + talvo_node_size_bytes(Node.id));
  if (End < Begin)
    reportNodeEndsBeforeStart();
  return {Begin, End};
}

/// The leaf that ends the text before \p Node, and the one that begins the
/// text after it. The non-whitespace searches pass over "whitespace" nodes
/// and treat a node whose children are all whitespace as a leaf.
std::optional<TSNode> findPrevLeaf(TSNode Node);
std::optional<TSNode> findNextLeaf(TSNode Node);
std::optional<TSNode> findPrevNonWhitespaceLeaf(TSNode Node);
std::optional<TSNode> findNextNonWhitespaceLeaf(TSNode Node);

/// The nearest sibling before or after \p Node that is not whitespace.
std::optional<TSNode> findPrevNonWhitespaceSibling(TSNode Node);
std::optional<TSNode> findNextNonWhitespaceSibling(TSNode Node);

/// One pre-order step of a cursor: first child, else next sibling, else up
/// until a parent has a next sibling. False at the end of the tree. \p Depth
/// follows the cursor.
bool stepPreOrder(TSTreeCursor &Cursor, uint32_t &Depth);

/// Calls \p Call on the children of \p Node in order until it answers
/// false. The children are read from the tree's subtrees: asking for each
/// by index walks the children from the first each time, which costs the
/// square of their number over a long list, and a tree cursor takes memory
/// and climbs through the hidden nodes of each repetition on every step.
template <typename Fn> void forEachChild(TSNode Node, Fn &&Call) {
  using Callable = std::remove_reference_t<Fn>;
  talvo_for_each_child(
      Node,
      [](void *Payload, TSNode Child) -> bool {
        return (*static_cast<Callable *>(Payload))(Child);
      },
      const_cast<void *>(static_cast<const void *>(&Call)));
}

/// Walks every node (named and anonymous) below and including \p Root in
/// document order, calling \p Enter before a node's children and \p Leave
/// after them.
void walkTree(TSNode Root, llvm::function_ref<void(TSNode)> Enter,
              llvm::function_ref<void(TSNode)> Leave);
/// As walkTree, for a caller that keeps the nodes it entered and has not
/// left: \p Leave leaves the last of them.
void walkOpenTree(TSNode Root, llvm::function_ref<void(TSNode)> Enter,
                  llvm::function_ref<void()> Leave);
/// As walkOpenTree; \p Enter also gets the node's public symbol and whether
/// it has no children, which the walk knows without asking the node.
void walkOpenTreeWithSymbols(
    TSNode Root,
    llvm::function_ref<void(TSNode, TSSymbol Symbol, bool Leaf)> Enter,
    llvm::function_ref<void()> Leave);

} // namespace talvo::format

#endif
