// Syntax trees of Fortran sources.
#include "frontend/fortran/FortranSyntax.h"

#include "tree-sitter-fortran.h"

#include <algorithm>
#include <cctype>

namespace zq {

// Parses Fortran text with tree-sitter into a SyntaxTree and reads the nodes of that tree.
// parseFortran comes first; nodes reached from the tree's root then go through the child and field
// helpers, which keep no state and walk the node's children anew on each call. A child that is not
// there comes back as a null node or an empty vector. Text taken from a node is a view into the
// tree, so it must not outlive it; lowerName and compactText make owned strings from such text,
// fit for comparing.
std::string_view SyntaxTree::textOf(SyntaxNode N) const {
  uint32_t Begin = startByte(N), End = endByte(N);
  if (Begin > End || End > Text.size())
    return {};
  return std::string_view(Text).substr(Begin, End - Begin);
}

// Null comes back when the parser cannot be made, refuses the grammar's language or yields no
// tree. Syntax errors are not such a case: tree-sitter still builds a tree, with error nodes in
// it.
std::unique_ptr<SyntaxTree> parseFortran(std::string Text) {
  struct ParserDeleter {
    void operator()(TSParser *P) const { ts_parser_delete(P); }
  };
  struct TreeDeleter {
    void operator()(TSTree *T) const { ts_tree_delete(T); }
  };
  std::unique_ptr<TSParser, ParserDeleter> Parser(ts_parser_new());
  if (!Parser || !ts_parser_set_language(Parser.get(), tree_sitter_fortran()))
    return nullptr;
  // The parser reads Text in place, so Text may move into the result only after this call.
  std::unique_ptr<TSTree, TreeDeleter> Tree(ts_parser_parse_string(
      Parser.get(), nullptr, Text.data(), static_cast<uint32_t>(Text.size())));
  if (!Tree)
    return nullptr;
  // The parser's tree is read once into the index, and let go.
  return std::make_unique<SyntaxTree>(std::move(Text), ts_tree_root_node(Tree.get()));
}

std::vector<SyntaxChild> childrenOf(SyntaxNode N) {
  std::vector<SyntaxChild> Out;
  for (SyntaxNode K : children(N))
    Out.push_back({K, fieldNameOf(K)});
  return Out;
}

std::vector<SyntaxChild> childrenBefore(SyntaxNode N, std::string_view Field) {
  std::vector<SyntaxChild> Out;
  for (SyntaxNode K : children(N)) {
    std::string_view F = fieldNameOf(K);
    if (F == Field)
      break;
    Out.push_back({K, F});
  }
  return Out;
}

std::vector<SyntaxNode> namedChildrenOf(SyntaxNode N) {
  std::vector<SyntaxNode> Out;
  for (SyntaxNode K : namedChildren(N))
    Out.push_back(K);
  return Out;
}

SyntaxNode firstNamedChild(SyntaxNode N) {
  for (SyntaxNode K : namedChildren(N))
    return K;
  return {};
}

SyntaxNode fieldOf(SyntaxNode N, std::string_view Field) {
  for (SyntaxNode K : children(N))
    if (fieldNameOf(K) == Field)
      return K;
  return {};
}

std::vector<SyntaxNode> fieldsOf(SyntaxNode N, std::string_view Field) {
  std::vector<SyntaxNode> Out;
  for (SyntaxNode K : children(N))
    if (fieldNameOf(K) == Field)
      Out.push_back(K);
  return Out;
}

// The scan runs over children(N), as in fieldOf, not over namedChildren(N).
SyntaxNode childOfType(SyntaxNode N, std::string_view Type) {
  for (SyntaxNode K : children(N))
    if (typeOf(K) == Type)
      return K;
  return {};
}

std::string lowerName(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == '&') {
      // A name continued on the next line ("n&" then "&pl", which is how a
      // fixed-form name split at column 72 reads too) is one name: the
      // mark, the rest of the line, the blank and comment lines and the
      // blanks and mark that open the continuation are left out.
      size_t J = I + 1;
      while (J < Text.size() && (Text[J] == ' ' || Text[J] == '\t' || Text[J] == '\r'))
        ++J;
      if (J < Text.size() && Text[J] == '!')
        J = std::min(Text.find('\n', J), Text.size());
      if (J < Text.size() && Text[J] == '\n') {
        // Each round looks at one line after the mark; J stands on the line break before it. Blank
        // and comment lines move J to their own end and the search goes on.
        while (J < Text.size()) {
          size_t Line = J + 1;
          size_t K = Line;
          while (K < Text.size() && (Text[K] == ' ' || Text[K] == '\t' || Text[K] == '\r'))
            ++K;
          if (K < Text.size() && (Text[K] == '\n' || Text[K] == '!')) {
            J = std::min(Text.find('\n', K), Text.size());
            continue;
          }
          J = K < Text.size() && Text[K] == '&' ? K : K - 1;
          break;
        }
        I = J;
        continue;
      }
    }
    Out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(C))));
  }
  return Out;
}

std::string compactText(std::string_view Text) {
  std::string Out;
  char Quote = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    // Literals keep their case and blanks. A doubled quote closes the literal and opens it again
    // at once, so it is copied unchanged.
    if (Quote) {
      Out.push_back(C);
      if (C == Quote)
        Quote = 0;
      continue;
    }
    if (C == '\'' || C == '"') {
      Quote = C;
      Out.push_back(C);
      continue;
    }
    if (C == '!') {
      // A comment runs to the end of its line.
      while (I < Text.size() && Text[I] != '\n')
        ++I;
      continue;
    }
    if (C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '&')
      continue;
    Out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(C))));
  }
  return Out;
}

} // namespace zq
