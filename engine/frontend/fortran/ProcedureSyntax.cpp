/*
 * Answers questions about single syntax nodes from their type, text, fields or named children.
 * Nothing here keeps state between calls. A missing operator, callee or argument list comes back
 * as an empty string or a null node, which callers must test for.
 */
#include "frontend/fortran/ProcedureSyntax.h"

#include "frontend/fortran/ConstantExpression.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace zq {

bool isNameNode(SyntaxNode N) { return is(N, "identifier") || is(N, "macro_identifier"); }

bool isBlockItem(std::string_view T) {
  // The size must match the number of names: a larger one would leave empty entries at the end,
  // and an empty T would then match.
  static constexpr std::array<std::string_view, 45> Items = {
      "do_loop", "do_label_statement", "end_do_label_statement", "if_statement",
      "arithmetic_if_statement", "where_statement", "forall_statement", "select_case_statement",
      "select_type_statement", "select_rank_statement", "block_construct", "associate_statement",
      "coarray_team_statement", "coarray_critical_statement", "stop_statement",
      "assignment_statement", "pointer_association_statement", "subroutine_call",
      "keyword_statement", "allocate_statement", "deallocate_statement", "nullify_statement",
      "assign_statement", "coarray_statement", "read_statement", "print_statement",
      "open_statement", "close_statement", "write_statement", "inquire_statement",
      "file_position_statement", "format_statement", "include_statement", "entry_statement",
      "call_expression", "macro_identifier", "statement_label", "preproc_if", "preproc_ifdef",
      "preproc_else", "preproc_elif", "preproc_elifdef", "preproc_call", "preproc_def",
      "preproc_include"};
  return std::find(Items.begin(), Items.end(), T) != Items.end();
}

std::optional<long long> labelOf(SyntaxNode N, const SyntaxTree &Tree) {
  std::string Digits;
  // Characters other than digits drop out, so "1 0" reads as 10. The cast matters because isdigit
  // is undefined for a negative char.
  for (char C : Tree.textOf(N))
    if (std::isdigit(static_cast<unsigned char>(C)))
      Digits.push_back(C);
  return integerLiteral(Digits);
}

std::string operatorOf(SyntaxNode E, const SyntaxTree &Tree) {
  SyntaxNode Op = fieldOf(E, "operator");
  return isNull(Op) ? std::string() : lowerName(Tree.textOf(Op));
}

SyntaxNode argumentListOf(SyntaxNode Call) {
  std::vector<SyntaxNode> K = namedChildrenOf(Call);
  // Only the last named child is tried; the emptiness test must precede back().
  return !K.empty() && is(K.back(), "argument_list") ? K.back() : SyntaxNode{};
}

SyntaxNode calleeOf(SyntaxNode Call) {
  std::vector<SyntaxNode> K = namedChildrenOf(Call);
  return K.empty() ? SyntaxNode{} : K.front();
}

} // namespace zq
