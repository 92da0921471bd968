/*
 * Routes the tree-sitter runtime's allocations to an arena chosen per thread, or to the C library
 * when none is in use. Entering a scope installs the hooks and sets Current; the hooks consult it
 * and, given an existing block, ask whether that arena or an adopted one holds it. Small blocks
 * are cut from growing chunks or reused from lists by size class, while larger ones are separate C
 * library blocks. The size in front of a block ties these paths together: resizing and releasing
 * read it to choose copy lengths and classes.
 */
#include "format/tree/SyntaxTreeArena.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/Support/ErrorHandling.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace talvo::format {
namespace {

/// Each block is preceded by its size, in a header that keeps the block
/// aligned for the runtime's objects, of pointers and integers at most: a
/// block takes no more than the C library's would, whose blocks are aligned
/// for any object but have a header of the same size.
constexpr size_t Alignment = alignof(void *);
constexpr size_t HeaderSize = sizeof(size_t);
static_assert(alignof(uint64_t) <= Alignment && HeaderSize % Alignment == 0);
/// The first chunk, and the largest a chunk grows to; a larger block takes
/// a chunk of its own.
constexpr size_t FirstChunkSize = 256 * 1024;
constexpr size_t LargestChunkSize = 8 * 1024 * 1024;

thread_local SyntaxTreeArena *Current = nullptr;

/// The runtime ends the process when memory runs out, and so do these.
void *orFail(void *Block, size_t Size) {
  // The C library may answer a request for zero bytes with null, which is no failure.
  if (!Block && Size > 0)
    llvm::report_bad_alloc_error("out of memory for a syntax tree");
  return Block;
}

void *allocateBlock(size_t Size) {
  return orFail(Current ? Current->allocate(Size) : std::malloc(Size), Size);
}

void *allocateZeroed(size_t Count, size_t Size) {
  if (!Current)
    return orFail(std::calloc(Count, Size), Count * Size);
  // A product that wrapped around would give a block too short for Count objects; calloc makes
  // this check itself.
  if (Size != 0 && Count > SIZE_MAX / Size)
    llvm::report_bad_alloc_error("out of memory for a syntax tree");
  void *Block = allocateBlock(Count * Size);
  // A reused block still holds old contents, and a fresh chunk from malloc is not cleared either.
  std::memset(Block, 0, Count * Size);
  return Block;
}

void *resizeBlock(void *Block, size_t Size) {
  if (Current && (!Block || Current->owns(Block)))
    return orFail(Block ? Current->resize(Block, Size)
                        : Current->allocate(Size),
                  Size);
  if (Current && Current->ownsAdopted(Block)) {
    void *Moved = orFail(Current->allocate(Size), Size);
    std::memcpy(Moved, Block,
                std::min(SyntaxTreeArena::sizeOf(Block), Size));
    return Moved;
  }
  return orFail(std::realloc(Block, Size), Size);
}

void freeBlock(void *Block) {
  // A null block belongs to no arena and so reaches std::free, which ignores it.
  if (Current && Current->owns(Block))
    return Current->release(Block);
  if (Current && Current->ownsAdopted(Block))
    return;
  std::free(Block);
}

/// Blocks from before are the C library's, and are still freed by it.
void installAllocator() {
  static std::once_flag Installed;
  std::call_once(Installed, [] {
    ts_set_allocator(allocateBlock, allocateZeroed, resizeBlock, freeBlock);
  });
}

size_t roundUp(size_t Size) { return (Size + Alignment - 1) & ~(Alignment - 1); }

} // namespace

SyntaxTreeArena::~SyntaxTreeArena() {
  for (const Chunk &C : Chunks)
    std::free(C.begin);
  for (void *Block : LargeBlocks)
    std::free(static_cast<char *>(Block) - HeaderSize);
}

// Scopes nest: the arena in use before, or null, returns when this one ends, so scopes on a thread
// must end in reverse order.
SyntaxTreeArena::Scope::Scope(SyntaxTreeArena &Arena) : Previous(Current) {
  installAllocator();
  Current = &Arena;
}

SyntaxTreeArena::Scope::~Scope() { Current = Previous; }

size_t SyntaxTreeArena::sizeOf(const void *Block) {
  size_t Size;
  std::memcpy(&Size, static_cast<const char *>(Block) - HeaderSize,
              sizeof(Size));
  return Size;
}

bool SyntaxTreeArena::grow(size_t Size) {
  // Chunks double from 256 KiB through 512 KiB and so on up to 8 MiB, which keeps their number,
  // and the search in owns, small.
  size_t ChunkSize =
      Chunks.empty() ? FirstChunkSize
                     : std::min(2 * size_t(Chunks.back().end - Chunks.back().begin),
                                LargestChunkSize);
  ChunkSize = std::max(ChunkSize, Size);
  char *Begin = static_cast<char *>(std::malloc(ChunkSize));
  if (!Begin)
    return false;
  Chunks.push_back({Begin, Begin + ChunkSize});
  Next = Begin;
  Limit = Begin + ChunkSize;
  // LastBlock must lie in the chunk that Limit bounds, since resize measures its room up to there.
  LastBlock = nullptr;
  return true;
}

void *SyntaxTreeArena::allocate(size_t Size) {
  // Keeps the rounding and the added header below from wrapping around to a small size.
  if (Size > SIZE_MAX - 2 * HeaderSize)
    return nullptr;
  // With 8-byte alignment, 20 bytes round up to 24, class 3; 504 bytes are class 63, the last
  // small one, and 505 are already large.
  size_t Class = roundUp(Size) / Alignment;
  if (Class >= SizeClasses)
    return allocateLarge(nullptr, Size);
  if (Released[Class]) {
    char *Block = static_cast<char *>(Released[Class]);
    // The block's first bytes hold the next released block, which becomes the head of the list.
    // The header is rewritten because a class spans several sizes, 17 to 24 bytes for class 3.
    std::memcpy(&Released[Class], Block, sizeof(void *));
    std::memcpy(Block - HeaderSize, &Size, sizeof(Size));
    return Block;
  }
  size_t Needed = HeaderSize + roundUp(Size);
  if (size_t(Limit - Next) < Needed && !grow(Needed))
    return nullptr;
  char *Block = Next + HeaderSize;
  std::memcpy(Next, &Size, sizeof(Size));
  Next += Needed;
  LastBlock = Block;
  return Block;
}

void *SyntaxTreeArena::allocateLarge(void *Block, size_t Size) {
  char *Header = Block ? static_cast<char *>(Block) - HeaderSize : nullptr;
  // With a null header realloc acts as malloc. If it fails, the old block is still valid and still
  // listed, so the set changes only afterwards.
  auto *Moved = static_cast<char *>(std::realloc(Header, HeaderSize + Size));
  if (!Moved)
    return nullptr;
  if (Block)
    LargeBlocks.erase(Block);
  std::memcpy(Moved, &Size, sizeof(Size));
  LargeBlocks.insert(Moved + HeaderSize);
  return Moved + HeaderSize;
}

bool SyntaxTreeArena::owns(const void *Block) const {
  auto *Byte = static_cast<const char *>(Block);
  // The latest chunks hold most blocks.
  for (size_t I = Chunks.size(); I-- > 0;)
    if (Chunks[I].begin <= Byte && Byte < Chunks[I].end)
      return true;
  return LargeBlocks.contains(Block);
}

void SyntaxTreeArena::adopt(std::unique_ptr<SyntaxTreeArena> Older) {
  Adopted.push_back(std::move(Older));
}

bool SyntaxTreeArena::ownsAdopted(const void *Block) const {
  return llvm::any_of(Adopted, [&](const std::unique_ptr<SyntaxTreeArena> &A) {
    return A->owns(Block) || A->ownsAdopted(Block);
  });
}

void *SyntaxTreeArena::resize(void *Block, size_t Size) {
  size_t Old = sizeOf(Block);
  char *Byte = static_cast<char *>(Block);
  if (Size > SIZE_MAX - 2 * HeaderSize)
    return nullptr;
  bool Large = roundUp(Size) / Alignment >= SizeClasses;
  if (LargeBlocks.contains(Block)) {
    if (Large)
      return allocateLarge(Block, Size);
    void *Moved = allocate(Size);
    if (Moved) {
      std::memcpy(Moved, Block, std::min(Old, Size));
      release(Block);
    }
    return Moved;
  }
  // The room is counted from the block's own start, so its present bytes count too. Large sizes
  // are kept out so that a chunk's block always fits a size class.
  if (Byte == LastBlock && !Large &&
      size_t(Limit - Byte) >= roundUp(Size)) {
    std::memcpy(Byte - HeaderSize, &Size, sizeof(Size));
    Next = Byte + roundUp(Size);
    return Block;
  }
  if (Size <= Old) {
    // Recording the smaller size means a later release files the block under a class it can surely
    // hold.
    std::memcpy(Byte - HeaderSize, &Size, sizeof(Size));
    return Block;
  }
  void *Moved = allocate(Size);
  if (Moved) {
    std::memcpy(Moved, Block, Old);
    release(Block);
  }
  return Moved;
}

void SyntaxTreeArena::release(void *Block) {
  char *Byte = static_cast<char *>(Block);
  if (LargeBlocks.erase(Block)) {
    std::free(Byte - HeaderSize);
    return;
  }
  size_t Size = sizeOf(Block);
  // The last block handed out gives its room back.
  if (Byte == LastBlock) {
    // Only one step back is possible, as the block before this one is not remembered.
    Next = Byte - HeaderSize;
    LastBlock = nullptr;
    return;
  }
  size_t Class = roundUp(Size) / Alignment;
  // A block of class 0 has no bytes to hold the link to the next one.
  if (Class == 0 || Class >= SizeClasses)
    return;
  std::memcpy(Block, &Released[Class], sizeof(void *));
  Released[Class] = Block;
}

} // namespace talvo::format
