// The flat table of a syntax tree's visible nodes.
#include "frontend/fortran/SyntaxIndex.h"

#include <string_view>

namespace zq {

const SyntaxIndex::NameTable &SyntaxIndex::namesOf(const TSLanguage *Language) {
  // Every tree is one of the Fortran grammar's: its names are read once.
  static const NameTable Table = [Language] {
    NameTable T;
    for (uint32_t S = 0, E = ts_language_symbol_count(Language); S < E; ++S) {
      const char *Name = ts_language_symbol_name(Language, static_cast<TSSymbol>(S));
      T.Types.push_back(Name ? std::string_view(Name) : std::string_view());
      // Comments and blanks are extras wherever they stand, also where the
      // grammar names them in a rule.
      T.Extra.push_back(T.Types.back() == "comment" || T.Types.back() == "whitespace");
    }
    T.Fields.push_back({});
    for (uint32_t F = 1, E = ts_language_field_count(Language); F <= E; ++F) {
      const char *Name = ts_language_field_name_for_id(Language, static_cast<TSFieldId>(F));
      T.Fields.push_back(Name ? std::string_view(Name) : std::string_view());
    }
    return T;
  }();
  return Table;
}

std::string_view SyntaxIndex::unlistedTypeName(TSSymbol S) const {
  // The runtime's own symbols past the grammar's: "ERROR".
  const char *Name = ts_language_symbol_name(Language, S);
  return Name ? std::string_view(Name) : std::string_view();
}

SyntaxIndex::SyntaxIndex(TSNode Root) : Language(ts_node_language(Root)) {
  const NameTable &Names = namesOf(Language);
  TypeNames = Names.Types.data();
  FieldNames = Names.Fields.data();
  TypeCount = static_cast<uint32_t>(Names.Types.size());
  Nodes.reserve(ts_node_descendant_count(Root));
  TSTreeCursor Cursor = ts_tree_cursor_new(Root);
  // The nodes on the path from the root to the cursor.
  std::vector<uint32_t> Path{add(Cursor, None)};
  for (;;) {
    if (ts_tree_cursor_goto_first_child(&Cursor)) {
      uint32_t Parent = Path.back();
      uint32_t Child = add(Cursor, Parent);
      Nodes[Parent].FirstChild = Child;
      Path.push_back(Child);
      if (Path.size() - 1 > Depth)
        Depth = Path.size() - 1;
      continue;
    }
    while (Path.size() > 1 && !ts_tree_cursor_goto_next_sibling(&Cursor)) {
      ts_tree_cursor_goto_parent(&Cursor);
      Path.pop_back();
    }
    if (Path.size() == 1)
      break;
    uint32_t Sibling = add(Cursor, Nodes[Path.back()].Parent);
    Nodes[Path.back()].NextSibling = Sibling;
    Path.back() = Sibling;
  }
  ts_tree_cursor_delete(&Cursor);
  Nodes.shrink_to_fit();
}

uint32_t SyntaxIndex::add(const TSTreeCursor &Cursor, uint32_t Parent) {
  TSNode N = ts_tree_cursor_current_node(&Cursor);
  TSSymbol Symbol = ts_node_symbol(N);
  const std::vector<bool> &ExtraSymbols = namesOf(Language).Extra;
  uint8_t Flags = 0;
  if (ts_node_is_named(N))
    Flags |= Named;
  if (ts_node_is_extra(N) || (Symbol < ExtraSymbols.size() && ExtraSymbols[Symbol]))
    Flags |= Extra;
  if (ts_node_is_error(N))
    Flags |= Error;
  if (ts_node_is_missing(N))
    Flags |= Missing;
  if (ts_node_has_error(N))
    Flags |= HasError;
  Nodes.push_back({ts_node_start_byte(N), ts_node_end_byte(N), Parent, None, None, Symbol,
                   Parent == None ? TSFieldId(0) : ts_tree_cursor_current_field_id(&Cursor),
                   Flags});
  return static_cast<uint32_t>(Nodes.size() - 1);
}

} // namespace zq
