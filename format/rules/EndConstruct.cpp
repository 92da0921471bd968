/*
 * Numbers the end statement node types by their place in one table, so that a style setting kept
 * per construct, such as EndStatementSeparation, can be indexed with the result.
 */
#include "format/rules/EndConstruct.h"

#include "format/style/StyleConfig.h"

using namespace llvm;

namespace talvo::format {

ArrayRef<StringLiteral> getEndStatementTypes() {
  // Static, because the returned ArrayRef only points at the array.
  static constexpr StringLiteral Types[] = {
      "end_associate_statement",        "end_block_construct_statement",
      "end_block_data_statement",       "end_coarray_critical_statement",
      "end_coarray_team_statement",     "end_do_loop_statement",
      "end_enum_statement",             "end_enumeration_type_statement",
      "end_forall_statement",           "end_function_statement",
      "end_if_statement",               "end_interface_statement",
      "end_module_procedure_statement", "end_module_statement",
      "end_program_statement",          "end_select_statement",
      "end_submodule_statement",        "end_subroutine_statement",
      "end_type_statement",             "end_where_statement"};
  // Checks the count only: reordering entries still compiles but changes every moved type's index.
  static_assert(std::size(Types) == NumEndConstructs);
  return Types;
}

std::optional<unsigned> getEndConstruct(StringRef NodeType) {
  ArrayRef<StringLiteral> Types = getEndStatementTypes();
  // The whole name must match: "end_block_data_statement" gives 2, "end_block" none.
  for (unsigned I = 0; I < Types.size(); ++I)
    if (Types[I] == NodeType)
      return I;
  return std::nullopt;
}

} // namespace talvo::format
