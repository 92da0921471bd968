// A node of a Fortran syntax tree: a place in the tree's index, and the
// questions the engine asks of it. A handle is two words, copied freely; it
// stays valid as long as its tree.
#ifndef ZQ_FRONTEND_FORTRAN_SYNTAXNODE_H
#define ZQ_FRONTEND_FORTRAN_SYNTAXNODE_H

#include "frontend/fortran/SyntaxIndex.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace zq {

class SyntaxNode {
public:
  /// No node.
  SyntaxNode() = default;
  SyntaxNode(const SyntaxIndex &Index, uint32_t Id) : Index(&Index), Id(Id) {}
  /// The node \p Id of \p Index, or no node for SyntaxIndex::None.
  static SyntaxNode at(const SyntaxIndex &Index, uint32_t Id) {
    return Id == SyntaxIndex::None ? SyntaxNode() : SyntaxNode(Index, Id);
  }

  /// The tree's index; null for no node.
  const SyntaxIndex *index() const { return Index; }
  /// The node's place in the index, in preorder.
  uint32_t id() const { return Id; }

  /// The same node of the same tree.
  friend bool operator==(SyntaxNode A, SyntaxNode B) { return A.Index == B.Index && A.Id == B.Id; }

private:
  const SyntaxIndex *Index = nullptr;
  uint32_t Id = 0;
};

inline bool isNull(SyntaxNode N) { return !N.index(); }
inline uint32_t startByte(SyntaxNode N) { return isNull(N) ? 0 : N.index()->startByte(N.id()); }
inline uint32_t endByte(SyntaxNode N) { return isNull(N) ? 0 : N.index()->endByte(N.id()); }

namespace detail {
inline bool has(SyntaxNode N, SyntaxIndex::Flag F) {
  return !isNull(N) && N.index()->has(N.id(), F);
}
} // namespace detail

inline bool isNamed(SyntaxNode N) { return detail::has(N, SyntaxIndex::Named); }
/// Comments, blanks and other extras that may stand between any two tokens.
inline bool isExtra(SyntaxNode N) { return detail::has(N, SyntaxIndex::Extra); }
/// A node where the parser found an error (an ERROR node).
inline bool isError(SyntaxNode N) { return detail::has(N, SyntaxIndex::Error); }
/// A node the parser inserted to recover from an error.
inline bool isMissing(SyntaxNode N) { return detail::has(N, SyntaxIndex::Missing); }
/// Whether the node is or holds an error or a missing node.
inline bool hasError(SyntaxNode N) { return detail::has(N, SyntaxIndex::HasError); }

/// The node type name ("do_loop", "identifier", "(", ...); empty for no
/// node.
[[gnu::always_inline]] inline std::string_view typeOf(SyntaxNode N) {
  return isNull(N) ? std::string_view() : N.index()->typeName(N.id());
}
/// Whether the node is one of a type. Inlined where it is asked, so that
/// the names are compared with the length of the one asked for known.
[[gnu::always_inline]] inline bool is(SyntaxNode N, std::string_view Type) {
  if (isNull(N))
    return false;
  std::string_view T = N.index()->typeName(N.id());
  return T.size() == Type.size() && std::memcmp(T.data(), Type.data(), Type.size()) == 0;
}
/// The field the node fills in its parent; empty for none.
inline std::string_view fieldNameOf(SyntaxNode N) {
  return isNull(N) ? std::string_view() : N.index()->fieldName(N.id());
}

/// The nearest visible ancestor, or a null node.
inline SyntaxNode parentOf(SyntaxNode N) {
  return isNull(N) ? N : SyntaxNode::at(*N.index(), N.index()->parent(N.id()));
}
/// The first child, extras included, or a null node.
inline SyntaxNode firstChildOf(SyntaxNode N) {
  return isNull(N) ? N : SyntaxNode::at(*N.index(), N.index()->firstChild(N.id()));
}
/// The next child of the same parent, extras included, or a null node.
inline SyntaxNode nextSiblingOf(SyntaxNode N) {
  return isNull(N) ? N : SyntaxNode::at(*N.index(), N.index()->nextSibling(N.id()));
}

/// The children of a node in order, without allocating: every child
/// (extras too) or, with SkipExtras, those that are no extras, and with
/// NamedOnly only the named ones.
template <bool SkipExtras, bool NamedOnly> class SyntaxChildRange {
public:
  class iterator {
  public:
    iterator() = default;
    iterator(const SyntaxIndex *Index, uint32_t Id) : Index(Index), Id(Id) { settle(); }
    SyntaxNode operator*() const { return SyntaxNode(*Index, Id); }
    iterator &operator++() {
      Id = Index->nextSibling(Id);
      settle();
      return *this;
    }
    friend bool operator==(const iterator &A, const iterator &B) { return A.Id == B.Id; }

  private:
    bool wanted() const {
      return !(SkipExtras && Index->has(Id, SyntaxIndex::Extra)) &&
             !(NamedOnly && !Index->has(Id, SyntaxIndex::Named));
    }
    void settle() {
      while (Id != SyntaxIndex::None && !wanted())
        Id = Index->nextSibling(Id);
    }
    const SyntaxIndex *Index = nullptr;
    uint32_t Id = SyntaxIndex::None;
  };

  explicit SyntaxChildRange(SyntaxNode N)
      : First(isNull(N) ? iterator() : iterator(N.index(), N.index()->firstChild(N.id()))) {}
  iterator begin() const { return First; }
  iterator end() const { return iterator(); }
  bool empty() const { return First == iterator(); }

private:
  iterator First;
};

/// Every child in order, extras left out.
inline SyntaxChildRange<true, false> children(SyntaxNode N) {
  return SyntaxChildRange<true, false>(N);
}
/// The named children in order, extras left out.
inline SyntaxChildRange<true, true> namedChildren(SyntaxNode N) {
  return SyntaxChildRange<true, true>(N);
}
/// Every child in order, extras included, as the parser's runtime counts
/// them.
inline SyntaxChildRange<false, false> allChildren(SyntaxNode N) {
  return SyntaxChildRange<false, false>(N);
}

// The children by position, counted with the extras (comments are named),
// as the parser's runtime counts them.
uint32_t childCount(SyntaxNode N);
SyntaxNode childAt(SyntaxNode N, uint32_t I);
uint32_t namedChildCount(SyntaxNode N);
SyntaxNode namedChildAt(SyntaxNode N, uint32_t I);
/// The next named node of the same parent, extras counted, or a null node;
/// as the runtime finds it, an empty node right after \p N does not count.
SyntaxNode nextNamedSibling(SyntaxNode N);

} // namespace zq

#endif
