// The questions by position that a node's links answer by walking them.
#include "frontend/fortran/SyntaxNode.h"

namespace zq {

uint32_t childCount(SyntaxNode N) {
  uint32_t Count = 0;
  for ([[maybe_unused]] SyntaxNode K : allChildren(N))
    ++Count;
  return Count;
}

SyntaxNode childAt(SyntaxNode N, uint32_t I) {
  for (SyntaxNode K : allChildren(N))
    if (I-- == 0)
      return K;
  return {};
}

uint32_t namedChildCount(SyntaxNode N) {
  uint32_t Count = 0;
  for (SyntaxNode K : allChildren(N))
    Count += isNamed(K);
  return Count;
}

SyntaxNode namedChildAt(SyntaxNode N, uint32_t I) {
  for (SyntaxNode K : allChildren(N))
    if (isNamed(K) && I-- == 0)
      return K;
  return {};
}

namespace {

/// The first named node from \p First on that ends after \p End, as the
/// parser's runtime looks for it: by position, so that an empty node where
/// the search starts is passed over, and into the first unnamed node that
/// has named children.
SyntaxNode firstNamedAfter(SyntaxNode First, uint32_t End) {
  for (SyntaxNode K = First; !isNull(K); K = nextSiblingOf(K)) {
    if (endByte(K) <= End)
      continue;
    if (isNamed(K))
      return K;
    if (namedChildCount(K) > 0)
      return firstNamedAfter(firstChildOf(K), End);
  }
  return {};
}

} // namespace

SyntaxNode nextNamedSibling(SyntaxNode N) {
  return isNull(N) ? N : firstNamedAfter(nextSiblingOf(N), endByte(N));
}

} // namespace zq
