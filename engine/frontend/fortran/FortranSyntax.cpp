// Syntax trees of Fortran sources.
#include "frontend/fortran/FortranSyntax.h"

#include "tree-sitter-fortran.h"

#include <cctype>

namespace zq {

SyntaxTree::~SyntaxTree() { ts_tree_delete(Tree); }

std::string_view SyntaxTree::textOf(TSNode N) const {
  uint32_t Begin = ts_node_start_byte(N), End = ts_node_end_byte(N);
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

bool isExtra(TSNode N) {
  if (ts_node_is_extra(N))
    return true;
  std::string_view T = typeOf(N);
  return T == "comment" || T == "whitespace";
}

std::vector<SyntaxChild> childrenOf(TSNode N) {
  std::vector<SyntaxChild> Out;
  if (ts_node_is_null(N))
    return Out; // an absent part (a call without arguments, ...) has none
  TSTreeCursor C = ts_tree_cursor_new(N);
  if (ts_tree_cursor_goto_first_child(&C)) {
    do {
      TSNode K = ts_tree_cursor_current_node(&C);
      if (isExtra(K))
        continue;
      const char *Field = ts_tree_cursor_current_field_name(&C);
      Out.push_back({K, Field ? std::string_view(Field) : std::string_view()});
    } while (ts_tree_cursor_goto_next_sibling(&C));
  }
  ts_tree_cursor_delete(&C);
  return Out;
}

std::vector<TSNode> namedChildrenOf(TSNode N) {
  std::vector<TSNode> Out;
  for (const SyntaxChild &C : childrenOf(N))
    if (ts_node_is_named(C.Node))
      Out.push_back(C.Node);
  return Out;
}

TSNode fieldOf(TSNode N, std::string_view Field) {
  for (const SyntaxChild &C : childrenOf(N))
    if (C.Field == Field)
      return C.Node;
  TSNode Null{};
  return Null;
}

std::vector<TSNode> fieldsOf(TSNode N, std::string_view Field) {
  std::vector<TSNode> Out;
  for (const SyntaxChild &C : childrenOf(N))
    if (C.Field == Field)
      Out.push_back(C.Node);
  return Out;
}

TSNode childOfType(TSNode N, std::string_view Type) {
  for (const SyntaxChild &C : childrenOf(N))
    if (typeOf(C.Node) == Type)
      return C.Node;
  TSNode Null{};
  return Null;
}

std::string lowerName(std::string_view Text) {
  std::string Out(Text);
  for (char &C : Out)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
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
