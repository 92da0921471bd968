//===- FortranLanguageTest.cpp - Identity of the Fortran language -------===//

#include "FortranInventory.h"

#include "tree-sitter-fortran.h"

#include <gtest/gtest.h>
#include <string>

using namespace talvo::grammar;

namespace {

TEST(FortranLanguageTest, IdentityAndVersions) {
  const TSLanguage *Language = tree_sitter_fortran();
  ASSERT_NE(Language, nullptr);
  // Repeated calls must return the same language object.
  EXPECT_EQ(Language, tree_sitter_fortran());
  EXPECT_EQ(std::string(ts_language_name(Language)), "fortran");
  // ABI 15 is the first that carries the metadata read below; for an older language
  // ts_language_metadata returns null.
  EXPECT_EQ(ts_language_abi_version(Language), 15u);
  const TSLanguageMetadata *Metadata = ts_language_metadata(Language);
  ASSERT_NE(Metadata, nullptr);
  EXPECT_EQ(Metadata->major_version, 0);
  EXPECT_EQ(Metadata->minor_version, 5);
  EXPECT_EQ(Metadata->patch_version, 1);

  TSParser *Parser = ts_parser_new();
  // The runtime refuses a language whose ABI version is outside the range it supports, so this
  // checks that library and grammar fit together.
  EXPECT_TRUE(ts_parser_set_language(Parser, Language));
  ts_parser_delete(Parser);
}

TEST(FortranLanguageTest, FieldsAndSupertypes) {
  const TSLanguage *Language = tree_sitter_fortran();
  EXPECT_EQ(ts_language_field_count(Language), inventory::FieldCount);
  uint32_t Count = 0;
  const TSSymbol *Supertypes = ts_language_supertypes(Language, &Count);
  // The loop indexes the inventory by I, so a different count must stop the test first. The order
  // of the supertypes is compared too.
  ASSERT_EQ(Count, std::size(inventory::Supertypes));
  for (uint32_t I = 0; I < Count; ++I)
    EXPECT_EQ(std::string(ts_language_symbol_name(Language, Supertypes[I])),
              inventory::Supertypes[I]);
}

TEST(FortranLanguageTest, EmptySourceIsAnEmptyTranslationUnit) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  TSTree *Tree = ts_parser_parse_string(Parser, nullptr, "", 0);
  TSNode Root = ts_tree_root_node(Tree);
  EXPECT_EQ(std::string(ts_node_type(Root)), "translation_unit");
  // Empty input still yields a root node, with no children, rather than a null node.
  EXPECT_EQ(ts_node_child_count(Root), 0u);
  ts_tree_delete(Tree);
  ts_parser_delete(Parser);
}

} // namespace
