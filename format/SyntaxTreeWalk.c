#include "format/SyntaxTreeWalk.h"

/* The runtime's own headers, for its subtrees and alias tables. */
#include "alloc.h"
#include "language.h"
#include "length.h"
#include "subtree.h"

/* A node whose children are being walked, visible or hidden: as small as
   an entry of the runtime's cursor, as a deeply nested expression has as
   many of them as levels. */
typedef struct {
  const Subtree *subtree;
  /* Where the next child starts, before its padding. */
  Length position;
  uint32_t next;
  uint32_t structural;
  bool visible;
} Frame;

typedef struct {
  Frame *frames;
  uint32_t size;
  uint32_t capacity;
} FrameStack;

/* The stack grows with the runtime's allocator, which ends the process when
   memory runs out, as the runtime's own cursor does. */
static void push_frame(FrameStack *stack, const Subtree *subtree,
                       Length start, bool visible) {
  if (stack->size == stack->capacity) {
    stack->capacity = stack->capacity ? 2 * stack->capacity : 64;
    stack->frames = ts_realloc(stack->frames, stack->capacity * sizeof(Frame));
  }
  stack->frames[stack->size++] = (Frame){subtree, start, 0, 0, visible};
}

void talvo_walk_syntax_tree(TSNode root, const TalvoTreeWalker *walker) {
  const TSTree *tree = root.tree;
  const TSLanguage *language = ts_tree_language(tree);
  /* A node starts where its first child starts: the padding before that
     child is the node's own. */
  Length start = {root.context[0], {root.context[1], root.context[2]}};
  FrameStack stack = {NULL, 0, 0};
  walker->enter(walker->payload, root);
  push_frame(&stack, (const Subtree *)root.id, start, true);
  while (stack.size > 0) {
    Frame *frame = &stack.frames[stack.size - 1];
    Subtree parent = *frame->subtree;
    if (frame->next == ts_subtree_child_count(parent)) {
      --stack.size;
      if (frame->visible)
        walker->leave(walker->payload);
      continue;
    }
    uint32_t index = frame->next++;
    const Subtree *child = &ts_subtree_children(parent)[index];
    if (index > 0)
      frame->position = length_add(frame->position, ts_subtree_padding(*child));
    Length position = frame->position;
    frame->position = length_add(frame->position, ts_subtree_size(*child));
    bool visible = ts_subtree_visible(*child);
    TSSymbol alias = 0;
    if (!ts_subtree_extra(*child)) {
      const TSSymbol *aliases =
          ts_language_alias_sequence(language, parent.ptr->production_id);
      if (aliases) {
        alias = aliases[frame->structural];
        visible |= alias != 0;
      }
      frame->structural++;
    }
    if (visible) {
      TSNode node = {{position.bytes, position.extent.row,
                       position.extent.column, alias},
                      child,
                      tree};
      walker->enter(walker->payload, node);
      if (ts_subtree_child_count(*child) == 0)
        walker->leave(walker->payload);
      else
        push_frame(&stack, child, position, true);
    } else if (ts_subtree_visible_child_count(*child) > 0) {
      push_frame(&stack, child, position, false);
    }
  }
  ts_free(stack.frames);
}
