/* A pre-order walk over the named and anonymous nodes of a syntax tree, the
   nodes a tree cursor stops at, in the cursor's order. It reads the
   runtime's subtrees directly: a cursor rebuilds its iteration state on
   every step and climbs through the hidden nodes of each repetition, which
   costs several times the walk itself. */
#ifndef TALVO_FORMAT_SYNTAXTREEWALK_H
#define TALVO_FORMAT_SYNTAXTREEWALK_H

#include <tree_sitter/api.h>

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  void *payload;
  /* Called on each node before the nodes below it, with the node's public
     symbol (what ts_node_symbol answers) and whether it has no children of
     its own (ts_node_child_count is 0): the walk knows both already. The
     node is the walker's, valid during the call: it is passed without
     copying it into every call. */
  void (*enter)(void *payload, const TSNode *node, TSSymbol symbol, bool leaf);
  /* Called after the nodes below a node: the node entered last that is not
     left yet is left. The walker keeps no node for it, so that its stack
     stays as small as a tree cursor's; a caller that needs the node keeps
     its own. */
  void (*leave)(void *payload);
} TalvoTreeWalker;

/* Walks \p root and the nodes below it. */
void talvo_walk_syntax_tree(TSNode root, const TalvoTreeWalker *walker);

/* One node of the walk, without its tree, which all nodes of one walk
   share: what a TSNode holds but the tree, the number of its ancestors, its
   public symbol and whether it has no children of its own. The walk leaves
   a node before the next node that lies no deeper, or at its end. */
typedef struct {
  uint32_t context[4];
  const void *id;
  uint32_t depth;
  TSSymbol symbol;
  bool leaf;
} TalvoWalkedNode;

/* The same walk taken in batches of nodes written where the caller wants
   them, without a call per node. */
typedef struct {
  const TSTree *tree;
  const TSLanguage *language;
  TSNode root;
  /* The nodes whose children are being walked, on the heap. */
  void *frames;
  uint32_t size;
  uint32_t capacity;
  /* The number of visible nodes among them. */
  uint32_t depth;
  bool started;
} TalvoBatchWalk;

void talvo_batch_walk_begin(TalvoBatchWalk *walk, TSNode root);
/* Writes the next nodes of the walk to \p out, at most \p capacity of
   them, and answers how many; 0 once the walk is done. */
size_t talvo_batch_walk_fill(TalvoBatchWalk *walk, TalvoWalkedNode *out,
                             size_t capacity);
void talvo_batch_walk_end(TalvoBatchWalk *walk);

/* Calls \p visit on the children of \p parent that a tree cursor's first
   child and next sibling steps stop at, in their order, until it answers
   false. Without a cursor, no memory is taken for a node whose children
   are not nested deep in hidden nodes. */
void talvo_for_each_child(TSNode parent,
                          bool (*visit)(void *payload, TSNode child),
                          void *payload);

/* Where a search for the node at an offset left the children of the node it
   started from: the next search from that node, at the same or a later
   offset, goes on from there instead of passing over every earlier child
   again. All zero: no search made yet. */
typedef struct {
  const TSTree *tree;
  const void *from;
  uint32_t offset;
  /* The state of the walk over the children before the child the search
     went into or stopped at. */
  uint32_t next;
  uint32_t structural;
  uint32_t bytes;
  TSPoint point;
} TalvoDescentMemo;

/* What ts_node_descendant_for_byte_range(from, offset, offset) answers: the
   smallest node, named or anonymous, that holds \p offset or is empty there,
   reached from \p from through the first child that holds it at every
   level. \p memo carries the search over \p from's children from one call to
   the next. */
TSNode talvo_descendant_at(TSNode from, uint32_t offset, TalvoDescentMemo *memo);

/* The public symbol of \p node, what ts_node_symbol answers, read from its
   subtree without the runtime's calls; \p language is set to the node's
   language. */
TSSymbol talvo_node_symbol(TSNode node, const TSLanguage **language);

/* The number of bytes a node covers, what ts_node_end_byte less
   ts_node_start_byte answers, read from the node's subtree \p id. */
uint32_t talvo_node_size_bytes(const void *id);

#ifdef __cplusplus
}
#endif

#endif
