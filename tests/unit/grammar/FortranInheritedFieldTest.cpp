//===- FortranInheritedFieldTest.cpp - Fields seen through initialisers -===//
//
// An initialiser is a hidden rule shown as `init_declarator`, so the node
// that holds it directly also answers the initialiser's `left` and `right`
// lookups; a node that holds it through the hidden declarator list does not.
//
//===----------------------------------------------------------------------===//

#include "tree-sitter-fortran.h"

#include <gtest/gtest.h>
#include <string>
#include <cstring>
#include <ostream>
#include <string_view>

namespace {

struct FieldCase {
  const char *Source;
  const char *Holder; // type of the first node searched for, in pre-order
  const char *Field;
  const char *Expected; // text of the child found, or "" for none
};

void PrintTo(const FieldCase &Case, std::ostream *OS) {
  *OS << Case.Holder << "." << Case.Field;
}

TSNode findFirst(TSNode Node, std::string_view Type) {
  if (Type == ts_node_type(Node))
    return Node;
  for (uint32_t I = 0, E = ts_node_child_count(Node); I < E; ++I) {
    TSNode Found = findFirst(ts_node_child(Node, I), Type);
    if (!ts_node_is_null(Found))
      return Found;
  }
  return TSNode{};
}

class FortranInheritedField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FortranInheritedField, Lookup) {
  const FieldCase &Case = GetParam();
  std::string Source = Case.Source;
  TSParser *Parser = ts_parser_new();
  ASSERT_TRUE(ts_parser_set_language(Parser, tree_sitter_fortran()));
  TSTree *Tree = ts_parser_parse_string(Parser, nullptr, Source.data(),
                                        uint32_t(Source.size()));
  TSNode Root = ts_tree_root_node(Tree);
  EXPECT_FALSE(ts_node_has_error(Root));
  TSNode Holder = findFirst(Root, Case.Holder);
  ASSERT_FALSE(ts_node_is_null(Holder)) << Case.Holder;
  TSNode Child = ts_node_child_by_field_name(Holder, Case.Field,
                                             uint32_t(strlen(Case.Field)));
  std::string Text;
  if (!ts_node_is_null(Child))
    Text = Source.substr(ts_node_start_byte(Child),
                         ts_node_end_byte(Child) - ts_node_start_byte(Child));
  EXPECT_EQ(Text, Case.Expected);
  ts_tree_delete(Tree);
  ts_parser_delete(Parser);
}

const char *const Enumeration = "enum, bind(c)\n"
                                "  enumerator :: red = 1, blue\n"
                                "end enum\n";

INSTANTIATE_TEST_SUITE_P(
    Table, FortranInheritedField,
    ::testing::Values(
        FieldCase{Enumeration, "enumerator_statement", "left", "red"},
        FieldCase{Enumeration, "enumerator_statement", "right", "1"},
        FieldCase{Enumeration, "init_declarator", "left", "red"},
        FieldCase{"integer :: x = 2\n", "init_declarator", "right", "2"},
        FieldCase{"integer :: x = 2\n", "variable_declaration", "left", ""},
        FieldCase{"real, pointer :: p => null()\n",
                  "pointer_init_declarator", "left", "p"}));

} // namespace
