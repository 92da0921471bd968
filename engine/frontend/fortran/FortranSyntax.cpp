// Syntax trees of Fortran sources.
#include "frontend/fortran/FortranSyntax.h"

#include "tree-sitter-fortran.h"

#include <algorithm>
#include <cctype>

namespace zq {

SyntaxTree::~SyntaxTree() { ts_tree_delete(Tree); }

std::string_view SyntaxTree::textOf(SyntaxNode N) const {
  uint32_t Begin = startByte(N), End = endByte(N);
  if (Begin > End || End > Text.size())
    return {};
  return std::string_view(Text).substr(Begin, End - Begin);
}

std::unique_ptr<SyntaxTree> parseFortran(std::string Text) {
  struct ParserDeleter {
    void operator()(TSParser *P) const { ts_parser_delete(P); }
  };
  std::unique_ptr<TSParser, ParserDeleter> Parser(ts_parser_new());
  if (!Parser || !ts_parser_set_language(Parser.get(), tree_sitter_fortran()))
    return nullptr;
  TSTree *Tree = ts_parser_parse_string(Parser.get(), nullptr, Text.data(),
                                        static_cast<uint32_t>(Text.size()));
  if (!Tree)
    return nullptr;
  return std::make_unique<SyntaxTree>(std::move(Text), Tree);
}

namespace {

/// The grammar's node type names by symbol, with their lengths, so that
/// telling a node's type costs neither a name lookup nor a strlen: the
/// checks ask it of every node they walk.
struct SymbolNames {
  std::vector<std::string_view> Names;
  std::vector<bool> Extra; // comments and blanks
};

const SymbolNames &symbolNames() {
  static const SymbolNames Table = [] {
    const TSLanguage *Language = tree_sitter_fortran();
    SymbolNames T;
    uint32_t Count = ts_language_symbol_count(Language);
    for (uint32_t S = 0; S < Count; ++S) {
      const char *Name = ts_language_symbol_name(Language, static_cast<TSSymbol>(S));
      T.Names.push_back(Name ? std::string_view(Name) : std::string_view());
      T.Extra.push_back(T.Names.back() == "comment" || T.Names.back() == "whitespace");
    }
    return T;
  }();
  return Table;
}

} // namespace

std::string_view typeOf(SyntaxNode N) {
  const SymbolNames &Table = symbolNames();
  TSSymbol S = ts_node_symbol(N);
  return S < Table.Names.size() ? Table.Names[S] : std::string_view(ts_node_type(N));
}

bool isExtra(SyntaxNode N) {
  if (ts_node_is_extra(N))
    return true;
  const SymbolNames &Table = symbolNames();
  TSSymbol S = ts_node_symbol(N);
  return S < Table.Extra.size() && Table.Extra[S];
}

namespace {

/// Calls Visit(child, field) for every child in order, extras left out,
/// until it returns false. Without \p WithFields the field is left empty:
/// tree-sitter finds a child's field by walking up through the hidden nodes
/// above it, which a long list (the arguments of a call, the names of a
/// declaration) nests deeply, so asking it for every child of such a list
/// costs the square of its length.
template <bool WithFields = true, typename Fn> void forEachChild(SyntaxNode N, Fn Visit) {
  if (isNull(N))
    return; // an absent part (a call without arguments, ...) has none
  TSTreeCursor C = ts_tree_cursor_new(N);
  if (ts_tree_cursor_goto_first_child(&C)) {
    do {
      SyntaxNode K = ts_tree_cursor_current_node(&C);
      if (isExtra(K))
        continue;
      const char *Field = WithFields ? ts_tree_cursor_current_field_name(&C) : nullptr;
      if (!Visit(K, Field ? std::string_view(Field) : std::string_view()))
        break;
    } while (ts_tree_cursor_goto_next_sibling(&C));
  }
  ts_tree_cursor_delete(&C);
}

} // namespace

std::vector<SyntaxChild> childrenOf(SyntaxNode N) {
  std::vector<SyntaxChild> Out;
  forEachChild(N, [&](SyntaxNode K, std::string_view Field) {
    Out.push_back({K, Field});
    return true;
  });
  return Out;
}

std::vector<SyntaxChild> childrenBefore(SyntaxNode N, std::string_view Field) {
  std::vector<SyntaxChild> Out;
  forEachChild(N, [&](SyntaxNode K, std::string_view F) {
    if (F == Field)
      return false;
    Out.push_back({K, F});
    return true;
  });
  return Out;
}

std::vector<SyntaxNode> namedChildrenOf(SyntaxNode N) {
  std::vector<SyntaxNode> Out;
  forEachChild<false>(N, [&](SyntaxNode K, std::string_view) {
    if (isNamed(K))
      Out.push_back(K);
    return true;
  });
  return Out;
}

SyntaxNode firstNamedChild(SyntaxNode N) {
  SyntaxNode Found{};
  forEachChild<false>(N, [&](SyntaxNode K, std::string_view) {
    if (!isNamed(K))
      return true;
    Found = K;
    return false;
  });
  return Found;
}

SyntaxNode fieldOf(SyntaxNode N, std::string_view Field) {
  SyntaxNode Found{};
  forEachChild(N, [&](SyntaxNode K, std::string_view F) {
    if (F != Field)
      return true;
    Found = K;
    return false;
  });
  return Found;
}

std::vector<SyntaxNode> fieldsOf(SyntaxNode N, std::string_view Field) {
  std::vector<SyntaxNode> Out;
  forEachChild(N, [&](SyntaxNode K, std::string_view F) {
    if (F == Field)
      Out.push_back(K);
    return true;
  });
  return Out;
}

SyntaxNode childOfType(SyntaxNode N, std::string_view Type) {
  SyntaxNode Found{};
  forEachChild<false>(N, [&](SyntaxNode K, std::string_view) {
    if (typeOf(K) != Type)
      return true;
    Found = K;
    return false;
  });
  return Found;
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
