#include "format/tree/SyntaxTreeWalk.h"

/* The runtime's own headers, for its subtrees and alias tables. */
#include "alloc.h"
#include "language.h"
#include "length.h"
#include "subtree.h"
#include "tree.h"

#include <string.h>

/* A node whose children are being walked, visible or hidden: as small as
   an entry of the runtime's cursor, as a deeply nested expression has as
   many of them as levels. */
typedef struct {
  const Subtree *subtree;
  /* The subtree's children, their number and its alias sequence, read once
     for all of them. */
  const Subtree *children;
  const TSSymbol *aliases;
  uint32_t child_count;
  /* Where the next child starts, before its padding. */
  Length position;
  uint32_t next;
  uint32_t structural;
  bool visible;
} Frame;

/* The frames start in a buffer of the caller's and move to the heap when
   they outgrow it. */
typedef struct {
  Frame *frames;
  uint32_t size;
  uint32_t capacity;
  bool on_heap;
} FrameStack;

/* The stack grows with the runtime's allocator, which ends the process when
   memory runs out, as the runtime's own cursor does. */
static inline void push_frame(const TSLanguage *language, FrameStack *stack,
                              const Subtree *subtree, Length start,
                              bool visible) {
  if (stack->size == stack->capacity) {
    uint32_t capacity = 2 * stack->capacity;
    if (stack->on_heap) {
      stack->frames = ts_realloc(stack->frames, capacity * sizeof(Frame));
    } else {
      Frame *frames = ts_malloc(capacity * sizeof(Frame));
      memcpy(frames, stack->frames, stack->size * sizeof(Frame));
      stack->frames = frames;
      stack->on_heap = true;
    }
    stack->capacity = capacity;
  }
  Subtree parent = *subtree;
  uint32_t count = ts_subtree_child_count(parent);
  stack->frames[stack->size++] = (Frame){
      subtree,
      count ? ts_subtree_children(parent) : NULL,
      count ? ts_language_alias_sequence(language, parent.ptr->production_id)
            : NULL,
      count,
      start,
      0,
      0,
      visible};
}

static void free_frames(FrameStack *stack) {
  if (stack->on_heap)
    ts_free(stack->frames);
}

/* One child of a frame's subtree, as a cursor meets it. */
typedef struct {
  const Subtree *subtree;
  Length position;
  TSSymbol alias;
  bool visible;
} Child;

/* Takes the next child of \p frame; false when it has none left. */
static inline bool next_child(Frame *frame, Child *out) {
  if (frame->next == frame->child_count)
    return false;
  uint32_t index = frame->next++;
  const Subtree *child = &frame->children[index];
  if (index > 0)
    frame->position = length_add(frame->position, ts_subtree_padding(*child));
  out->subtree = child;
  out->position = frame->position;
  frame->position = length_add(frame->position, ts_subtree_size(*child));
  out->visible = ts_subtree_visible(*child);
  out->alias = 0;
  if (!ts_subtree_extra(*child)) {
    const TSSymbol *aliases = frame->aliases;
    if (aliases) {
      out->alias = aliases[frame->structural];
      out->visible |= out->alias != 0;
    }
    frame->structural++;
  }
  return true;
}

static inline TSNode child_node(const TSTree *tree, const Child *child) {
  return (TSNode){{child->position.bytes, child->position.extent.row,
                   child->position.extent.column, child->alias},
                  child->subtree,
                  tree};
}

/* The symbol a node of the child stands for, as ts_node_symbol tells it. */
static inline TSSymbol public_symbol(const TSLanguage *language,
                                     const Child *child) {
  TSSymbol symbol =
      child->alias ? child->alias : ts_subtree_symbol(*child->subtree);
  return symbol == ts_builtin_sym_error ? symbol
                                        : language->public_symbol_map[symbol];
}

enum { LocalFrames = 64 };

void talvo_batch_walk_begin(TalvoBatchWalk *walk, TSNode root) {
  walk->tree = root.tree;
  walk->language = ts_tree_language(root.tree);
  walk->root = root;
  walk->frames = ts_malloc(LocalFrames * sizeof(Frame));
  walk->size = 0;
  walk->capacity = LocalFrames;
  walk->depth = 0;
  walk->started = false;
}

void talvo_batch_walk_end(TalvoBatchWalk *walk) {
  ts_free(walk->frames);
  walk->frames = NULL;
}

static inline void write_node(TalvoWalkedNode *out, const TSNode *node,
                              uint32_t depth, TSSymbol symbol, bool leaf) {
  out->context[0] = node->context[0];
  out->context[1] = node->context[1];
  out->context[2] = node->context[2];
  out->context[3] = node->context[3];
  out->id = node->id;
  out->depth = depth;
  out->symbol = symbol;
  out->leaf = leaf;
}

size_t talvo_batch_walk_fill(TalvoBatchWalk *walk, TalvoWalkedNode *out,
                             size_t capacity) {
  if (capacity == 0)
    return 0;
  const TSTree *tree = walk->tree;
  const TSLanguage *language = walk->language;
  /* The stack is the walk's own, on the heap from the start. */
  FrameStack stack = {walk->frames, walk->size, walk->capacity, true};
  uint32_t depth = walk->depth;
  size_t count = 0;
  if (!walk->started) {
    walk->started = true;
    TSNode root = walk->root;
    /* A node starts where its first child starts: the padding before that
       child is the node's own. */
    Length start = {root.context[0], {root.context[1], root.context[2]}};
    write_node(&out[count++], &root, 0, ts_node_symbol(root),
               ts_node_child_count(root) == 0);
    push_frame(language, &stack, (const Subtree *)root.id, start, true);
    depth = 1;
  }
  while (count < capacity && stack.size > 0) {
    Frame *frame = &stack.frames[stack.size - 1];
    Child child;
    if (!next_child(frame, &child)) {
      --stack.size;
      depth -= frame->visible;
      continue;
    }
    if (child.visible) {
      bool leaf = ts_subtree_visible_child_count(*child.subtree) == 0;
      TSNode node = child_node(tree, &child);
      write_node(&out[count++], &node, depth, public_symbol(language, &child),
                 leaf);
      if (ts_subtree_child_count(*child.subtree) > 0) {
        push_frame(language, &stack, child.subtree, child.position, true);
        ++depth;
      }
    } else if (ts_subtree_visible_child_count(*child.subtree) > 0) {
      push_frame(language, &stack, child.subtree, child.position, false);
    }
  }
  walk->frames = stack.frames;
  walk->size = stack.size;
  walk->capacity = stack.capacity;
  walk->depth = depth;
  return count;
}

void talvo_walk_syntax_tree(TSNode root, const TalvoTreeWalker *walker) {
  enum { BatchSize = 256 };
  TalvoWalkedNode batch[BatchSize];
  TalvoBatchWalk walk;
  talvo_batch_walk_begin(&walk, root);
  /* The nodes entered and not left yet. */
  uint32_t open = 0;
  size_t count;
  while ((count = talvo_batch_walk_fill(&walk, batch, BatchSize)) > 0) {
    for (size_t i = 0; i < count; ++i) {
      const TalvoWalkedNode *visited = &batch[i];
      for (; open > visited->depth; --open)
        walker->leave(walker->payload);
      TSNode node = {{visited->context[0], visited->context[1],
                      visited->context[2], visited->context[3]},
                     visited->id,
                     root.tree};
      walker->enter(walker->payload, &node, visited->symbol, visited->leaf);
      ++open;
    }
  }
  for (; open > 0; --open)
    walker->leave(walker->payload);
  talvo_batch_walk_end(&walk);
}

void talvo_for_each_child(TSNode parent,
                          bool (*visit)(void *payload, TSNode child),
                          void *payload) {
  if (ts_node_child_count(parent) == 0)
    return;
  const TSTree *tree = parent.tree;
  const TSLanguage *language = ts_tree_language(tree);
  Length start = {parent.context[0], {parent.context[1], parent.context[2]}};
  Frame local[LocalFrames];
  FrameStack stack = {local, 0, LocalFrames, false};
  push_frame(language, &stack, (const Subtree *)parent.id, start, true);
  while (stack.size > 0) {
    Child child;
    if (!next_child(&stack.frames[stack.size - 1], &child)) {
      --stack.size;
      continue;
    }
    if (child.visible) {
      if (!visit(payload, child_node(tree, &child)))
        break;
    } else if (ts_subtree_visible_child_count(*child.subtree) > 0) {
      push_frame(language, &stack, child.subtree, child.position, false);
    }
  }
  free_frames(&stack);
}

/* Where a child from \p begin to \p end stands against \p offset, by the
   runtime's own test: passed over (it ends before the offset, or at it
   unless it is empty there), holding the offset, or past it. */
typedef enum { CHILD_BEFORE, CHILD_HOLDS, CHILD_AFTER } ChildPlace;

static ChildPlace place_child(uint32_t begin, uint32_t end, uint32_t offset) {
  if (end < offset || (begin != end && end <= offset))
    return CHILD_BEFORE;
  return offset < begin ? CHILD_AFTER : CHILD_HOLDS;
}

/* Goes on from \p child, the child of \p from that holds \p offset, as
   ts_node_descendant_for_byte_range(from, offset, offset) goes on: at every
   level into the first child that holds the offset or is empty there, and
   answers the last node it went into that shows (\p from when none does).
   The children are read from the subtrees, as the walk reads them, without
   the runtime's iterator. */
static TSNode descend_at(const TSTree *tree, TSNode from, const Child *child,
                         uint32_t offset) {
  const TSLanguage *language = ts_tree_language(tree);
  TSNode last_visible = child->visible ? child_node(tree, child) : from;
  Child current = *child;
  while (true) {
    Subtree parent = *current.subtree;
    uint32_t count = ts_subtree_child_count(parent);
    if (count == 0)
      return last_visible;
    Frame frame = {current.subtree,
                   ts_subtree_children(parent),
                   ts_language_alias_sequence(language,
                                              parent.ptr->production_id),
                   count,
                   current.position,
                   0,
                   0,
                   current.visible};
    bool descended = false;
    Child next;
    while (next_child(&frame, &next)) {
      ChildPlace place =
          place_child(next.position.bytes, frame.position.bytes, offset);
      if (place == CHILD_BEFORE)
        continue;
      if (place == CHILD_AFTER)
        break;
      current = next;
      if (next.visible)
        last_visible = child_node(tree, &next);
      descended = true;
      break;
    }
    if (!descended)
      return last_visible;
  }
}

TSNode talvo_descendant_at(TSNode from, uint32_t offset,
                           TalvoDescentMemo *memo) {
  const TSTree *tree = from.tree;
  Subtree parent = *(const Subtree *)from.id;
  uint32_t count = ts_subtree_child_count(parent);
  if (count == 0)
    return from;
  Frame frame = {(const Subtree *)from.id,
                 ts_subtree_children(parent),
                 ts_language_alias_sequence(ts_tree_language(tree),
                                            parent.ptr->production_id),
                 count,
                 {from.context[0], {from.context[1], from.context[2]}},
                 0,
                 0,
                 true};
  /* The children passed over for an earlier offset end before this one
     too, or are empty before it. */
  if (memo->tree == tree && memo->from == from.id && offset >= memo->offset) {
    frame.next = memo->next;
    frame.structural = memo->structural;
    frame.position.bytes = memo->bytes;
    frame.position.extent = memo->point;
  }
  memo->tree = tree;
  memo->from = from.id;
  memo->offset = offset;
  while (true) {
    memo->next = frame.next;
    memo->structural = frame.structural;
    memo->bytes = frame.position.bytes;
    memo->point = frame.position.extent;
    Child child;
    if (!next_child(&frame, &child))
      return from;
    ChildPlace place =
        place_child(child.position.bytes, frame.position.bytes, offset);
    if (place == CHILD_BEFORE)
      continue;
    if (place == CHILD_AFTER)
      return from;
    return descend_at(tree, from, &child, offset);
  }
}

TSSymbol talvo_node_symbol(TSNode node, const TSLanguage **language) {
  const TSLanguage *own = node.tree->language;
  *language = own;
  TSSymbol symbol = (TSSymbol)node.context[3];
  if (!symbol)
    symbol = ts_subtree_symbol(*(const Subtree *)node.id);
  return symbol == ts_builtin_sym_error ? symbol
                                        : own->public_symbol_map[symbol];
}

uint32_t talvo_node_size_bytes(const void *id) {
  return ts_subtree_size(*(const Subtree *)id).bytes;
}
