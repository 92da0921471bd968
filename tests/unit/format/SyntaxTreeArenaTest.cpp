// The arena a parse takes its memory from: its blocks, the blocks it takes
// back, and a tree parsed into it, which stays whole after the parse and
// beside the C library's blocks of the same runtime.
#include "format/SyntaxTreeArena.h"

#include "format/NodeSearch.h"

#include "grammar/fortran/include/tree-sitter-fortran.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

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

} // namespace
} // namespace talvo::format
