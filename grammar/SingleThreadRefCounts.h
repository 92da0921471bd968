/* Reference counts of the tree-sitter runtime without atomic instructions.
 *
 * The runtime counts the references to every subtree with atomic increments
 * and decrements, so that a tree copied with ts_tree_copy may be read on
 * several threads at once. Nothing here shares a tree between threads: every
 * parse (a formatter task, a Fortran file of the analysis) builds, walks and
 * deletes its tree on the thread that parsed it, and ts_tree_copy is never
 * called. Plain counts then give the same results, without the cost of a
 * locked instruction for every node the parser pushes, pops and releases.
 *
 * The build includes this header before each runtime source: it takes the
 * runtime's include guard, so that the runtime's own atomic.h is skipped.
 * Code that hands a tree to another thread must drop it from the build. */
#ifndef TREE_SITTER_ATOMIC_H_
#define TREE_SITTER_ATOMIC_H_

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

/* The cancellation flag is still read atomically: another thread may set it
 * while a parse runs. */
static inline size_t atomic_load(const volatile size_t *p) {
  return __atomic_load_n(p, __ATOMIC_RELAXED);
}

static inline uint32_t atomic_inc(volatile uint32_t *p) { return *p += 1; }

static inline uint32_t atomic_dec(volatile uint32_t *p) { return *p -= 1; }

#endif
