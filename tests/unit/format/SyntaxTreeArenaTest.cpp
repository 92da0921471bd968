// The arena a parse takes its memory from: its blocks, the blocks it takes
// back, and a tree parsed into it, which stays whole after the parse and
// beside the C library's blocks of the same runtime.
#include "format/tree/SyntaxTreeArena.h"

#include "format/tree/NodeSearch.h"
#include "format/fixed-form/StatementRepair.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace talvo::format {
namespace {

/// Walks the whole tree with \p Cursor, whose stack grows to its depth.
uint32_t deepestLevel(TSTreeCursor &Cursor) {
  uint32_t Depth = 0, Deepest = 0;
  do
    Deepest = std::max(Deepest, Depth);
  while (stepPreOrder(Cursor, Depth));
  return Deepest;
}

TEST(SyntaxTreeArenaTest, BlocksAreAlignedAndKeepTheirBytesWhenResized) {
  SyntaxTreeArena Arena;
  char *First = static_cast<char *>(Arena.allocate(3));
  std::memcpy(First, "ab", 3);
  // The last block grows in place; an earlier one moves with its bytes.
  char *Second = static_cast<char *>(Arena.allocate(100));
  EXPECT_EQ(Arena.resize(Second, 400), Second);
  char *Grown = static_cast<char *>(Arena.resize(First, 40));
  EXPECT_NE(Grown, First);
  EXPECT_STREQ(Grown, "ab");
  for (void *Block : {First, Second, Grown}) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Block) % alignof(void *), 0u);
    EXPECT_TRUE(Arena.owns(Block));
  }
  int Outside = 0;
  EXPECT_FALSE(Arena.owns(&Outside));
  // Large blocks are the C library's, and still the arena's to free: one
  // grows and shrinks with its bytes, and is given back when released.
  auto *Large = static_cast<char *>(Arena.allocate(16 * 1024 * 1024));
  ASSERT_NE(Large, nullptr);
  std::memcpy(Large, "large", 6);
  EXPECT_TRUE(Arena.owns(Large));
  Large = static_cast<char *>(Arena.resize(Large, 32 * 1024 * 1024));
  ASSERT_NE(Large, nullptr);
  EXPECT_TRUE(Arena.owns(Large));
  auto *Shrunk = static_cast<char *>(Arena.resize(Large, 16));
  EXPECT_STREQ(Shrunk, "large");
  EXPECT_FALSE(Arena.owns(Large));
  EXPECT_TRUE(Arena.owns(Shrunk));
  void *Released = Arena.allocate(4096);
  Arena.release(Released);
  EXPECT_FALSE(Arena.owns(Released));
  // One left unreleased is freed with the arena (seen by the leak checks).
  Arena.allocate(1000);
}

TEST(SyntaxTreeArenaTest, ReleasedBlocksAreHandedOutAgain) {
  SyntaxTreeArena Arena;
  void *Small = Arena.allocate(24);
  void *Last = Arena.allocate(24);
  // The last block gives its room back; another of the size is reused.
  Arena.release(Last);
  EXPECT_EQ(Arena.allocate(20), Last);
  Arena.release(Small);
  EXPECT_EQ(Arena.allocate(17), Small);
  EXPECT_NE(Arena.allocate(24), Small);
}

TEST(SyntaxTreeArenaTest, TreeParsedIntoTheArenaOutlivesTheParse) {
  const std::string Source = "program p\n  x = (1 + (2 * (3 - 4)))\nend\n";
  SyntaxTreeArena Arena;
  // A cursor made before the parse is the C library's: it grows and is
  // freed inside the arena's scope, and is given back to the library.
  TSParser *Outer = ts_parser_new();
  ASSERT_TRUE(ts_parser_set_language(Outer, tree_sitter_fortran()));
  TSTree *OuterTree =
      ts_parser_parse_string(Outer, nullptr, Source.data(), Source.size());
  TSTreeCursor Cursor = ts_tree_cursor_new(ts_tree_root_node(OuterTree));
  TSTree *Tree = nullptr;
  {
    SyntaxTreeArena::Scope InArena(Arena);
    TSParser *Parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(Parser, tree_sitter_fortran()));
    Tree = ts_parser_parse_string(Parser, nullptr, Source.data(),
                                  Source.size());
    ts_parser_delete(Parser);
    EXPECT_TRUE(Arena.owns(Tree));
    EXPECT_GT(deepestLevel(Cursor), 8u);
    ts_tree_cursor_delete(&Cursor);
  }
  ASSERT_NE(Tree, nullptr);
  TSNode Root = ts_tree_root_node(Tree);
  EXPECT_FALSE(ts_node_has_error(Root));
  EXPECT_EQ(getNodeType(Root), "translation_unit");
  EXPECT_EQ(ts_node_end_byte(Root), Source.size());
  // Outside the scope the runtime's blocks are the library's again.
  TSTreeCursor After = ts_tree_cursor_new(Root);
  EXPECT_GT(deepestLevel(After), 8u);
  ts_tree_cursor_delete(&After);
  ts_tree_delete(OuterTree);
  ts_parser_delete(Outer);
}

/// The tree's S-expression, then every node's bytes and start point.
std::string sExpression(TSTree *Tree) {
  char *Text = ts_node_string(ts_tree_root_node(Tree));
  std::string Result = Text;
  std::free(Text);
  TSTreeCursor Cursor = ts_tree_cursor_new(ts_tree_root_node(Tree));
  uint32_t Depth = 0;
  do {
    TSNode Node = ts_tree_cursor_current_node(&Cursor);
    TSPoint Start = ts_node_start_point(Node);
    Result += " " + std::to_string(ts_node_start_byte(Node)) + "-" +
              std::to_string(ts_node_end_byte(Node)) + "@" +
              std::to_string(Start.row) + ":" + std::to_string(Start.column);
  } while (stepPreOrder(Cursor, Depth));
  ts_tree_cursor_delete(&Cursor);
  return Result;
}

TEST(SyntaxTreeArenaTest, ReparseOfEditedTreeInAnAdoptingArenaIsAFreshParse) {
  // Two statements with errors, rewritten; the rest of the text is reused.
  std::string Before = "program p\n  integer :: k_a_offset\n";
  for (int I = 0; I < 50; ++I)
    Before += "  k_a_offset = k_a_offset + " + std::to_string(I) + "\n";
  Before += "  k_a_off set = 1\n  y = (1 +\n  call f(x)\nend program p\n";
  const std::vector<TextRewrite> Repair = {
      {Before.find("off set") + 3, Before.find("off set") + 4, ""},
      {Before.find("(1 +") + 4, Before.find("(1 +") + 4, " 2)"}};
  std::string After = Before;
  for (const TextRewrite &R : llvm::reverse(Repair))
    After.replace(R.begin, R.end - R.begin, R.text);

  auto Earlier = std::make_unique<SyntaxTreeArena>();
  TSTree *Old = nullptr;
  {
    SyntaxTreeArena::Scope InArena(*Earlier);
    TSParser *Parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(Parser, tree_sitter_fortran()));
    Old = ts_parser_parse_string(Parser, nullptr, Before.data(),
                                 Before.size());
    ts_parser_delete(Parser);
    ASSERT_TRUE(ts_node_has_error(ts_tree_root_node(Old)));
    recordRepairInTree(Old, Before, Repair);
  }
  SyntaxTreeArena Later;
  Later.adopt(std::move(Earlier));
  TSTree *Reparsed = nullptr;
  {
    // The runtime lets go of nodes of the earlier tree, and may resize
    // its arrays, while the later arena is in use.
    SyntaxTreeArena::Scope InArena(Later);
    TSParser *Parser = ts_parser_new();
    ASSERT_TRUE(ts_parser_set_language(Parser, tree_sitter_fortran()));
    Reparsed =
        ts_parser_parse_string(Parser, Old, After.data(), After.size());
    ts_parser_delete(Parser);
    EXPECT_TRUE(Later.owns(Reparsed));
  }
  TSParser *Fresh = ts_parser_new();
  ASSERT_TRUE(ts_parser_set_language(Fresh, tree_sitter_fortran()));
  TSTree *Expected =
      ts_parser_parse_string(Fresh, nullptr, After.data(), After.size());
  EXPECT_FALSE(ts_node_has_error(ts_tree_root_node(Expected)));
  EXPECT_EQ(sExpression(Reparsed), sExpression(Expected));
  ts_tree_delete(Expected);
  ts_parser_delete(Fresh);
}

} // namespace
} // namespace talvo::format
