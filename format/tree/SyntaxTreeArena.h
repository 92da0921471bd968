// The memory of one parse. The tree-sitter runtime allocates every node of a
// syntax tree, and the parser's stacks, one block at a time; a file of a few
// thousand lines takes tens of thousands of blocks, and freeing the tree
// walks every node again to give them back one by one. A parse instead takes
// its blocks from an arena, by bumping a pointer, and the tree built there is
// given back whole with the arena.
//
// The runtime's allocator is shared with the rest of the process: a block
// comes from the arena only while the arena is in use on the thread (a
// `Scope`), and a block that is not the arena's is the C library's, as
// before. The arena's blocks must not be freed or resized once its scope
// ends: the parser is deleted inside the scope, and the tree is never
// deleted by the runtime but goes with the arena.
#ifndef TALVO_FORMAT_SYNTAXTREEARENA_H
#define TALVO_FORMAT_SYNTAXTREEARENA_H

#include "llvm/ADT/DenseSet.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace talvo::format {

class SyntaxTreeArena {
public:
  SyntaxTreeArena() = default;
  SyntaxTreeArena(const SyntaxTreeArena &) = delete;
  SyntaxTreeArena &operator=(const SyntaxTreeArena &) = delete;
  ~SyntaxTreeArena();

  /// While a scope lives, the runtime's allocations on its thread come from
  /// the arena.
  class Scope {
  public:
    explicit Scope(SyntaxTreeArena &Arena);
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    ~Scope();

  private:
    SyntaxTreeArena *Previous;
  };

  /// \p Size bytes, aligned for the runtime's objects (pointers and
  /// integers); null when memory runs out.
  void *allocate(size_t Size);
  /// Whether \p Block is one of the arena's.
  bool owns(const void *Block) const;
  /// \p Block, one of the arena's, made \p Size bytes long: in place when it
  /// is the last block handed out and the room allows, else a copy. Null
  /// when memory runs out; \p Block then stays as it was.
  void *resize(void *Block, size_t Size);
  /// Takes back \p Block, one of the arena's: a small one is handed out
  /// again for the next block of its size, as a parse frees and allocates
  /// nodes of a few sizes over and over.
  void release(void *Block);

  /// Keeps \p Older, the arena of an earlier tree whose nodes a new parse
  /// reuses, for as long as this one: a block of it is never freed or
  /// resized in place while this arena is in use; a block of it that the
  /// runtime lets go stays with it, and one resized becomes this arena's.
  void adopt(std::unique_ptr<SyntaxTreeArena> Older);
  /// Whether \p Block is a block of an adopted arena.
  bool ownsAdopted(const void *Block) const;
  /// The size of \p Block, one of this arena's or an adopted arena's.
  static size_t sizeOf(const void *Block);

private:
  struct Chunk {
    char *begin;
    char *end;
  };
  /// Starts a chunk with room for at least \p Size bytes.
  bool grow(size_t Size);
  /// A large block of \p Size bytes from the C library, or \p Block (one
  /// of them) made that long; null when memory runs out.
  void *allocateLarge(void *Block, size_t Size);

  std::vector<Chunk> Chunks;
  std::vector<std::unique_ptr<SyntaxTreeArena>> Adopted;
  /// The free room of the last chunk.
  char *Next = nullptr;
  char *Limit = nullptr;
  /// The last block handed out, which may grow in place.
  char *LastBlock = nullptr;
  /// The released small blocks by size class (their size in alignment
  /// units), each holding the next one of its class.
  static constexpr size_t SizeClasses = 64;
  void *Released[SizeClasses] = {};
  /// Blocks too large for a size class are the C library's, given back as
  /// soon as they are released, since a parse grows its stacks and node
  /// lists by copying them into ever larger blocks.
  llvm::DenseSet<void *> LargeBlocks;
};

} // namespace talvo::format

#endif
