/* A pre-order walk over the named and anonymous nodes of a syntax tree, the
   nodes a tree cursor stops at, in the cursor's order. It reads the
   runtime's subtrees directly: a cursor rebuilds its iteration state on
   every step and climbs through the hidden nodes of each repetition, which
   costs several times the walk itself. */
#ifndef TALVO_FORMAT_SYNTAXTREEWALK_H
#define TALVO_FORMAT_SYNTAXTREEWALK_H

#include <tree_sitter/api.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  void *payload;
  /* Called on each node before the nodes below it. */
  void (*enter)(void *payload, TSNode node);
  /* Called after the nodes below a node: the node entered last that is not
     left yet is left. The walker keeps no node for it, so that its stack
     stays as small as a tree cursor's; a caller that needs the node keeps
     its own. */
  void (*leave)(void *payload);
} TalvoTreeWalker;

/* Walks \p root and the nodes below it. */
void talvo_walk_syntax_tree(TSNode root, const TalvoTreeWalker *walker);

#ifdef __cplusplus
}
#endif

#endif
