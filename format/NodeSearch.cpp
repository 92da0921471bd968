/*
 * Checks node byte ranges and walks syntax trees depth first through a cursor, without recursion,
 * so deep nesting does not use up the call stack.
 */
#include "format/NodeSearch.h"

#include "llvm/Support/ErrorHandling.h"

namespace talvo::format {

std::pair<uint64_t, uint64_t> getNodeByteRange(TSNode Node) {
  uint64_t Begin = ts_node_start_byte(Node), End = ts_node_end_byte(Node);
  // An empty node passes; with End below Begin, an unsigned End - Begin would wrap.
  if (End < Begin)
    llvm::report_fatal_error("syntax node ends before it starts");
  return {Begin, End};
}

// Leaving a last child at depth 3 for its parent's next sibling gives depth 2. False means the
// climb reached the cursor's starting node.
bool stepPreOrder(TSTreeCursor &Cursor, uint32_t &Depth) {
  if (ts_tree_cursor_goto_first_child(&Cursor)) {
    ++Depth;
    return true;
  }
  while (!ts_tree_cursor_goto_next_sibling(&Cursor)) {
    if (!ts_tree_cursor_goto_parent(&Cursor))
      return false;
    --Depth;
  }
  return true;
}

void walkTree(TSNode Root, llvm::function_ref<void(TSNode)> Enter,
              llvm::function_ref<void(TSNode)> Leave) {
  TSTreeCursor Cursor = ts_tree_cursor_new(Root);
  while (true) {
    TSNode Node = ts_tree_cursor_current_node(&Cursor);
    Enter(Node);
    if (ts_tree_cursor_goto_first_child(&Cursor))
      continue;
    // Leave the node and every ancestor whose last child it closes.
    while (true) {
      Leave(ts_tree_cursor_current_node(&Cursor));
      if (ts_tree_cursor_goto_next_sibling(&Cursor))
        break;
      // The root has been left, so the cursor's memory is freed before returning.
      if (!ts_tree_cursor_goto_parent(&Cursor)) {
        ts_tree_cursor_delete(&Cursor);
        return;
      }
    }
  }
}

} // namespace talvo::format
