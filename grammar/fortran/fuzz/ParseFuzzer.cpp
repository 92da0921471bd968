//===- ParseFuzzer.cpp - Parse arbitrary bytes with the Fortran grammar -===//
//
// libFuzzer target: every input must parse without a crash or sanitizer
// report, and the tree must be well formed: each child lies inside its
// parent and after its previous sibling.
//
//===----------------------------------------------------------------------===//

#include "tree-sitter-fortran.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkNode(TSNode Node) {
  uint32_t Start = ts_node_start_byte(Node);
  uint32_t End = ts_node_end_byte(Node);
  if (Start > End)
    abort();
  uint32_t Previous = Start;
  uint32_t Count = ts_node_child_count(Node);
  for (uint32_t I = 0; I < Count; ++I) {
    TSNode Child = ts_node_child(Node, I);
    if (ts_node_start_byte(Child) < Previous || ts_node_end_byte(Child) > End)
      abort();
    Previous = ts_node_end_byte(Child);
    checkNode(Child);
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // Exercise the macro identifiers too.
  setenv("TALVO_TS_MACRO_IDS", "FOO:BAR:B", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  TSTree *Tree = ts_parser_parse_string(
      Parser, nullptr, reinterpret_cast<const char *>(Data), Size);
  if (Tree) {
    checkNode(ts_tree_root_node(Tree));
    ts_tree_delete(Tree);
  }
  ts_parser_delete(Parser);
  return 0;
}
