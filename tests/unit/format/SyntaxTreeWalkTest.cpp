// The formatter's tree walk and child lists, which read the runtime's
// subtrees, against the runtime's own cursor: the same nodes, with the same
// positions, aliases and symbols, entered and left in the same order.
#include "format/tree/NodeSearch.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvo::format {
namespace {

/// A node as a step of a walk: entered or left, where it starts, what it
/// stands for.
struct Step {
  bool enter;
  const void *id;
  uint32_t context[4];
  TSSymbol symbol;

  bool operator==(const Step &O) const {
    return enter == O.enter && id == O.id && symbol == O.symbol &&
           std::equal(context, context + 4, O.context);
  }
};

Step stepOf(bool Enter, TSNode Node) {
  return {Enter, Node.id,
          {Node.context[0], Node.context[1], Node.context[2], Node.context[3]},
          ts_node_symbol(Node)};
}

std::vector<Step> walkWithCursor(TSNode Root) {
  std::vector<Step> Steps;
  TSTreeCursor Cursor = ts_tree_cursor_new(Root);
  while (true) {
    Steps.push_back(stepOf(true, ts_tree_cursor_current_node(&Cursor)));
    if (ts_tree_cursor_goto_first_child(&Cursor))
      continue;
    while (true) {
      Steps.push_back(stepOf(false, ts_tree_cursor_current_node(&Cursor)));
      if (ts_tree_cursor_goto_next_sibling(&Cursor))
        break;
      if (!ts_tree_cursor_goto_parent(&Cursor)) {
        ts_tree_cursor_delete(&Cursor);
        return Steps;
      }
    }
  }
}

/// The walk with the symbols it hands over, which must be the nodes' own,
/// and the node's children as forEachChild lists them, which must be the
/// cursor's.
std::vector<Step> walkWithWalker(TSNode Root) {
  std::vector<Step> Steps;
  std::vector<TSNode> Open;
  walkOpenTreeWithSymbols(
      Root,
      [&](TSNode Node, TSSymbol Symbol, bool Leaf) {
        EXPECT_EQ(Symbol, ts_node_symbol(Node));
        EXPECT_EQ(Leaf, ts_node_child_count(Node) == 0);
        EXPECT_EQ(getNodeType(Node), ts_node_type(Node));
        std::vector<Step> Children, CursorChildren;
        forEachChild(Node, [&](TSNode Child) {
          Children.push_back(stepOf(true, Child));
          return true;
        });
        TSTreeCursor Cursor = ts_tree_cursor_new(Node);
        if (ts_tree_cursor_goto_first_child(&Cursor))
          do
            CursorChildren.push_back(
                stepOf(true, ts_tree_cursor_current_node(&Cursor)));
          while (ts_tree_cursor_goto_next_sibling(&Cursor));
        ts_tree_cursor_delete(&Cursor);
        EXPECT_TRUE(Children == CursorChildren) << ts_node_type(Node);
        Open.push_back(Node);
        Steps.push_back(stepOf(true, Node));
      },
      [&] {
        Steps.push_back(stepOf(false, Open.back()));
        Open.pop_back();
      });
  return Steps;
}

/// Hidden repetitions, aliased and extra nodes (comments, continuation
/// marks, directives), missing tokens and error nodes; every walk starts
/// at the root and at some inner nodes.
const char *const Programs[] = {
      "program p\n  integer :: i(3) = [1, 2, 3] ! c\n"
      "  x = a .lt. b .and. .not. c\n  call f(a, &\n     kind=4) ; i = 1_8\n"
      "  print *, 'a' // \"b\"\nend program\n",
      "module m\ncontains\n  subroutine s(x)\n    real(kind=8), intent(in) :: x\n"
      "    do 10 i = 1, 2\n10  continue\n  end subroutine\nend module m\n",
      "#ifdef X\n#define F(a) a\nsubroutine t\n  x = (1.0, 2.0)\n  if (x) then\n"
      "  else if (y) then\n  end if\nend\n#endif\n",
      "program e\n  x = = 1 +\n  if ( then\nend program\n",
      "",
      "x = 1",
};

TEST(SyntaxTreeWalk, StepsAsTheCursorDoes) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  size_t Steps = 0;
  for (const char *Program : Programs) {
    std::string Text = Program;
    TSTree *Tree =
        ts_parser_parse_string(Parser, nullptr, Text.data(), Text.size());
    std::vector<TSNode> Roots{ts_tree_root_node(Tree)};
    walkTree(
        Roots.front(),
        [&](TSNode Node) {
          if (ts_node_child_count(Node) > 0 && Roots.size() < 12)
            Roots.push_back(Node);
        },
        [](TSNode) {});
    for (TSNode Root : Roots) {
      std::vector<Step> Expected = walkWithCursor(Root);
      EXPECT_TRUE(walkWithWalker(Root) == Expected)
          << "in '" << Text << "' from " << ts_node_type(Root);
      Steps += Expected.size();
    }
    ts_tree_delete(Tree);
  }
  ts_parser_delete(Parser);
  EXPECT_GT(Steps, 1000u);
}

bool sameNode(TSNode A, TSNode B) {
  return A.id == B.id && A.tree == B.tree &&
         std::equal(A.context, A.context + 4, B.context);
}

// The search that goes on where the last one left a node's children finds
// what the runtime's search from the node finds, for offsets that grow,
// that go back, and from one node after another.
TEST(SyntaxTreeWalk, DescentAtAnOffsetAsTheRuntimeFindsIt) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  size_t Searches = 0;
  for (const char *Program : Programs) {
    std::string Text = Program;
    TSTree *Tree =
        ts_parser_parse_string(Parser, nullptr, Text.data(), Text.size());
    std::vector<TSNode> Froms{ts_tree_root_node(Tree)};
    walkTree(
        Froms.front(),
        [&](TSNode Node) {
          if (ts_node_child_count(Node) > 0 && Froms.size() < 12)
            Froms.push_back(Node);
        },
        [](TSNode) {});
    TalvoDescentMemo Memo = {};
    for (TSNode From : Froms) {
      uint32_t Begin = ts_node_start_byte(From), End = ts_node_end_byte(From);
      std::vector<uint32_t> Offsets;
      for (uint32_t Offset = Begin; Offset <= End + 1; ++Offset)
        Offsets.push_back(Offset);
      for (uint32_t Back = End + 1 - Begin; Back > 0; Back -= std::min(Back, 3u))
        Offsets.push_back(Begin + Back);
      for (uint32_t Offset : Offsets) {
        EXPECT_TRUE(
            sameNode(talvo_descendant_at(From, Offset, &Memo),
                     ts_node_descendant_for_byte_range(From, Offset, Offset)))
            << "in '" << Text << "' from " << ts_node_type(From) << " at "
            << Offset;
        ++Searches;
      }
    }
    ts_tree_delete(Tree);
  }
  ts_parser_delete(Parser);
  EXPECT_GT(Searches, 1000u);
}

} // namespace
} // namespace talvo::format
