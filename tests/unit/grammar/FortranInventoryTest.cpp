//===- FortranInventoryTest.cpp - Node types and fields of the grammar --===//
//
// Compares the generated language with the inventory: every listed node type
// and field exists, and no other. While areas of the grammar are still being
// written, the complete comparison reports what is missing and is skipped;
// the names of the finished areas are checked strictly.
//
//===----------------------------------------------------------------------===//

#include "FortranInventory.h"

#include "tree-sitter-fortran.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

using namespace talvo::grammar;

namespace {

struct LanguageNames {
  std::set<std::string> Named;
  std::set<std::string> Anonymous;
  std::set<std::string> Fields;
};

LanguageNames namesOf(const TSLanguage *Language) {
  LanguageNames Names;
  uint32_t Symbols = ts_language_symbol_count(Language);
  for (uint32_t S = 0; S < Symbols; ++S) {
    std::string Name = ts_language_symbol_name(Language, S);
    switch (ts_language_symbol_type(Language, S)) {
    case TSSymbolTypeRegular:
      Names.Named.insert(Name);
      break;
    case TSSymbolTypeAnonymous:
      Names.Anonymous.insert(Name);
      break;
    default:
      break;
    }
  }
  uint32_t Fields = ts_language_field_count(Language);
  for (uint32_t F = 1; F <= Fields; ++F)
    Names.Fields.insert(ts_language_field_name_for_id(Language, F));
  return Names;
}

template <typename Range>
std::set<std::string> setOf(const Range &Items) {
  return std::set<std::string>(std::begin(Items), std::end(Items));
}

// The names of `Expected` that `Actual` lacks, and those it has beyond them.
std::string describeDifference(const char *What,
                               const std::set<std::string> &Expected,
                               const std::set<std::string> &Actual) {
  std::ostringstream OS;
  unsigned Missing = 0, Extra = 0;
  for (const std::string &Name : Expected)
    if (!Actual.count(Name))
      OS << (Missing++ ? " " : "\n  missing: ") << Name;
  for (const std::string &Name : Actual)
    if (!Expected.count(Name))
      OS << (Extra++ ? " " : "\n  extra: ") << Name;
  if (Missing + Extra == 0)
    return "";
  return std::string(What) + ": " + std::to_string(Missing) + " missing, " +
         std::to_string(Extra) + " extra" + OS.str();
}

// Node types of the finished areas: external and lexical tokens, program
// units, expressions, literals, calls and arguments.
const char *const OwnNamedTypes[] = {
    "hollerith_constant", "identifier", "macro_identifier", "string_literal",
    "whitespace", "assumed_rank", "comment", "number_literal",
    "multiline_preproc_comment", "user_defined_operator_name",
    "block_data", "block_data_statement", "contains_statement",
    "end_block_data_statement", "end_function_statement",
    "end_interface_statement", "end_module_procedure_statement",
    "end_module_statement", "end_of_statement", "end_program_statement",
    "end_submodule_statement", "end_subroutine_statement", "function",
    "function_result", "function_statement", "interface",
    "interface_statement", "internal_procedures", "language_binding",
    "module", "module_name", "module_procedure", "module_procedure_statement",
    "module_statement", "name", "parameters", "procedure_attributes",
    "procedure_qualifier", "program", "program_statement", "submodule",
    "submodule_statement", "subroutine", "subroutine_statement",
    "translation_unit", "concatenation_expression", "conditional_expression",
    "derived_type_member_expression", "implied_do_loop_expression",
    "logical_expression", "loop_control_expression", "math_expression",
    "parenthesized_expression", "relational_expression", "type_member",
    "unary_expression", "user_defined_operator", "argument_list",
    "array_literal", "assumed_shape", "assumed_size", "boolean_literal",
    "call_expression", "coarray_expression", "coarray_index",
    "complex_literal", "extent_specifier", "keyword_argument",
    "multiple_subscript", "multiple_subscript_triplet", "nil_literal",
    "null_literal", "prefixed_string_literal",
};

const char *const OwnAnonymousTypes[] = {
    "&", "(", ")", ",", ";", ":", "=", "%", "?", ".", "+", "-", "*", "/",
    "**", "//", "==", "/=", "<", "<=", ">", ">=", "[", "]", "(/", "/)", "@",
    "_", "\\.and\\.", "\\.or\\.", "\\.not\\.", "\\.eqv\\.", "\\.neqv\\.",
    "\\.eq\\.", "\\.ne\\.", "\\.lt\\.", "\\.le\\.", "\\.gt\\.", "\\.ge\\.",
    "\\.true\\.", "\\.false\\.", "\\.nil\\.", "program", "endprogram",
    "end", "module", "endmodule", "submodule", "endsubmodule", "subroutine",
    "endsubroutine", "function", "endfunction", "procedure", "endprocedure",
    "interface", "endinterface", "blockdata", "block", "data", "endblockdata",
    "contains", "bind", "result", "attributes", "global", "host",
    "grid_global", "device", "elemental", "impure", "pure", "recursive",
    "simple", "null",
};

const char *const OwnFields[] = {
    "name", "ancestor", "parent", "parameters", "left", "operator", "right",
    "argument", "condition", "consequence", "alternative", "kind", "mold",
    "equal", "value",
};

TEST(FortranInventoryTest, FinishedAreasHaveTheirNames) {
  LanguageNames Names = namesOf(tree_sitter_fortran());
  for (const char *Name : OwnNamedTypes)
    EXPECT_TRUE(Names.Named.count(Name)) << "named node type " << Name;
  for (const char *Name : OwnAnonymousTypes)
    EXPECT_TRUE(Names.Anonymous.count(Name)) << "anonymous node type " << Name;
  for (const char *Name : OwnFields)
    EXPECT_TRUE(Names.Fields.count(Name)) << "field " << Name;
}

TEST(FortranInventoryTest, InventoryListsHaveTheirSizes) {
  // Guards the lists themselves against a lost or doubled name.
  EXPECT_EQ(setOf(inventory::NamedTypes).size(), 242u);
  EXPECT_EQ(setOf(inventory::AnonymousTypes).size(), 256u);
  EXPECT_EQ(setOf(inventory::Fields).size(), inventory::FieldCount);
}

TEST(FortranInventoryTest, ExactlyTheInventory) {
  const TSLanguage *Language = tree_sitter_fortran();
  LanguageNames Names = namesOf(Language);
  std::string Report =
      describeDifference("named node types", setOf(inventory::NamedTypes),
                         Names.Named);
  std::string Anonymous = describeDifference(
      "anonymous node types", setOf(inventory::AnonymousTypes),
      Names.Anonymous);
  std::string Fields =
      describeDifference("fields", setOf(inventory::Fields), Names.Fields);
  for (const std::string *Part : {&Anonymous, &Fields})
    if (!Part->empty())
      Report += (Report.empty() ? "" : "\n") + *Part;
  unsigned Symbols = ts_language_symbol_count(Language);
  if (Symbols != inventory::SymbolCount)
    Report += (Report.empty() ? "" : "\n") + std::string("symbols: ") +
              std::to_string(Symbols) + " instead of " +
              std::to_string(inventory::SymbolCount);

  if (!inventory::GrammarComplete) {
    if (!Report.empty())
      GTEST_SKIP() << "grammar not complete yet\n" << Report;
    return;
  }
  EXPECT_EQ(Report, "");
}

} // namespace
