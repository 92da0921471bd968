// The formatter's node type names, read from a table of the grammar's
// symbols, against the names the parse runtime gives.
#include "format/tree/NodeSearch.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include <gtest/gtest.h>

#include <string>

namespace talvo::format {
namespace {

/// Every node of each program, aliased, anonymous, missing and error nodes
/// among them.
TEST(NodeType, EqualsTheRuntimeName) {
  const char *Programs[] = {
      "program p\n  integer :: i(3) = [1, 2, 3]\n  x = a .lt. b .and. .not. c\n"
      "  call f(a, kind=4) ; i = 1_8\n  print *, 'a' // \"b\"\nend program\n",
      "module m\ncontains\n  subroutine s(x)\n    real(kind=8), intent(in) :: x\n"
      "    do 10 i = 1, 2\n10  continue\n  end subroutine\nend module m\n",
      "#ifdef X\n#define F(a) a\nsubroutine t\n  x = (1.0, 2.0)\n  if (x) then\n"
      "  else if (y) then\n  end if\nend\n#endif\n",
      "program e\n  x = = 1 +\n  if ( then\nend program\n",
  };
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  unsigned Seen = 0;
  for (const char *Program : Programs) {
    std::string Text = Program;
    TSTree *Tree =
        ts_parser_parse_string(Parser, nullptr, Text.data(), Text.size());
    walkTree(
        ts_tree_root_node(Tree),
        [&](TSNode Node) {
          ++Seen;
          EXPECT_EQ(getNodeType(Node), llvm::StringRef(ts_node_type(Node)));
        },
        [](TSNode) {});
    ts_tree_delete(Tree);
  }
  ts_parser_delete(Parser);
  EXPECT_GT(Seen, 100u);
}

} // namespace
} // namespace talvo::format
