// The visible nodes of a Fortran syntax tree in one flat table, read by a
// single walk right after the parse. Every later walk reads the table: a
// node's type, field, flags and bytes are one load away, and its children
// follow their links, instead of each walk asking the parser's runtime to
// find them again through the hidden nodes between them.
#ifndef ZQ_FRONTEND_FORTRAN_SYNTAXINDEX_H
#define ZQ_FRONTEND_FORTRAN_SYNTAXINDEX_H

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zq {

class SyntaxIndex {
public:
  /// The index of no node: a root's parent, a leaf's first child, a last
  /// child's next sibling.
  static constexpr uint32_t None = UINT32_MAX;

  enum Flag : uint8_t {
    Named = 1,
    /// A comment, a blank or another node that may stand between any two
    /// tokens.
    Extra = 2,
    Error = 4,
    /// Inserted by the parser to recover from an error.
    Missing = 8,
    /// It is or holds an error or a missing node.
    HasError = 16,
  };

  /// Reads every visible node under \p Root (a node of a live tree), in
  /// preorder: the root is node 0.
  explicit SyntaxIndex(TSNode Root);

  uint32_t size() const { return static_cast<uint32_t>(Nodes.size()); }
  /// The levels below the root.
  size_t depth() const { return Depth; }
  const TSLanguage *language() const { return Language; }

  /// The node's type after aliasing, as the runtime's ts_node_symbol.
  TSSymbol symbol(uint32_t I) const { return Nodes[I].Symbol; }
  /// The name of the node's type ("do_loop", "identifier", "(", ...).
  [[gnu::always_inline]] std::string_view typeName(uint32_t I) const {
    TSSymbol S = symbol(I);
    return S < TypeCount ? TypeNames[S] : unlistedTypeName(S);
  }
  /// The field the node fills in its parent, found through the hidden
  /// nodes between them as a cursor finds it; 0 for none.
  TSFieldId field(uint32_t I) const { return Nodes[I].Field; }
  /// The name of that field; empty for none.
  std::string_view fieldName(uint32_t I) const { return FieldNames[field(I)]; }
  bool has(uint32_t I, Flag F) const { return Nodes[I].Flags & F; }
  uint32_t startByte(uint32_t I) const { return Nodes[I].Start; }
  uint32_t endByte(uint32_t I) const { return Nodes[I].End; }
  /// The nearest visible ancestor, or None.
  uint32_t parent(uint32_t I) const { return Nodes[I].Parent; }
  /// The first visible child, extras included, or None.
  uint32_t firstChild(uint32_t I) const { return Nodes[I].FirstChild; }
  /// The next visible child of the same parent, extras included, or None.
  uint32_t nextSibling(uint32_t I) const { return Nodes[I].NextSibling; }

private:
  struct Node {
    uint32_t Start, End;
    uint32_t Parent, FirstChild, NextSibling;
    TSSymbol Symbol;
    TSFieldId Field;
    uint8_t Flags;
  };

  /// The names of a language's symbols and fields by number, with their
  /// lengths.
  struct NameTable {
    std::vector<std::string_view> Types;
    std::vector<std::string_view> Fields; // the first, 0, is no field
    /// Comments and blanks, by symbol.
    std::vector<bool> Extra;
  };
  static const NameTable &namesOf(const TSLanguage *Language);
  std::string_view unlistedTypeName(TSSymbol S) const;

  uint32_t add(const TSTreeCursor &Cursor, uint32_t Parent);

  std::vector<Node> Nodes;
  const TSLanguage *Language = nullptr;
  // The language's names, read once for every tree (namesOf).
  const std::string_view *TypeNames = nullptr;
  const std::string_view *FieldNames = nullptr;
  uint32_t TypeCount = 0;
  size_t Depth = 0;
};

} // namespace zq

#endif
