// The pending edits of a text model, kept in edit order. A file collects
// tens of thousands of them, inserted all over the text while questions
// about the edited text are asked between insertions, so the list is kept
// in chunks: an insertion moves the entries of one chunk only, and each
// chunk knows how many line breaks its edits add and how far they reach, so
// that a question about an offset skips whole chunks instead of walking
// every earlier edit. The edits themselves stay where they were stored, in
// a pool of blocks: a chunk holds the numbers of their slots, which an
// insertion moves at the cost of a few bytes each instead of whole edits.
#ifndef TALVO_FORMAT_EDITLIST_H
#define TALVO_FORMAT_EDITLIST_H

#include "format/edits/EditRecords.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallVector.h"
#include "llvm/ADT/StringRef.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace talvo::format {

class EditList {
  /// The stored edits by slot; a slot stays with its edit until the edit is
  /// erased, and is then given to the next one. The first block is part of
  /// the pool: the list of a scratch model, copied often, holds a few edits
  /// and allocates none for them.
  class EditPool {
    /// Small blocks: a block stays below the sizes whose allocation makes
    /// the allocator tidy its free lists.
    static constexpr uint32_t BlockSize = 16;

    /// Room for BlockSize edits, of which the first `Constructed` are made
    /// (slots are handed out in order; freed ones stay made).
    class Block {
    public:
      Block() = default;
      Block(const Block &) = delete;
      Block &operator=(const Block &) = delete;
      ~Block() { reset(); }
      TextEdit &at(uint32_t I) {
        return *std::launder(reinterpret_cast<TextEdit *>(Storage) + I);
      }
      const TextEdit &at(uint32_t I) const {
        return *std::launder(reinterpret_cast<const TextEdit *>(Storage) + I);
      }
      template <typename EditT> void construct(EditT &&Edit) {
        new (reinterpret_cast<TextEdit *>(Storage) + Constructed)
            TextEdit(std::forward<EditT>(Edit));
        ++Constructed;
      }
      uint32_t size() const { return Constructed; }
      /// Unmakes the edits.
      void reset() {
        for (uint32_t I = 0; I < Constructed; ++I)
          at(I).~TextEdit();
        Constructed = 0;
      }

    private:
      alignas(TextEdit) unsigned char Storage[BlockSize * sizeof(TextEdit)];
      uint32_t Constructed = 0;
    };

  public:
    EditPool() = default;
    EditPool(EditPool &&Other) noexcept { *this = std::move(Other); }
    EditPool &operator=(EditPool &&Other) noexcept {
      if (this == &Other)
        return *this;
      clear();
      // The first block's edits move one by one; the others change hands.
      for (uint32_t I = 0; I < Other.First.size(); ++I)
        First.construct(std::move(Other.First.at(I)));
      Blocks = std::move(Other.Blocks);
      Free = std::move(Other.Free);
      Used = std::exchange(Other.Used, 0);
      Other.clear();
      return *this;
    }

    TextEdit &operator[](uint32_t Slot) {
      return Slot < BlockSize ? First.at(Slot)
                              : Blocks[Slot / BlockSize - 1]->at(Slot % BlockSize);
    }
    const TextEdit &operator[](uint32_t Slot) const {
      return Slot < BlockSize ? First.at(Slot)
                              : Blocks[Slot / BlockSize - 1]->at(Slot % BlockSize);
    }
    /// Stores \p Edit; answers its slot.
    uint32_t add(TextEdit &&Edit) { return store(std::move(Edit)); }
    uint32_t add(const TextEdit &Edit) { return store(Edit); }
    /// Frees the slot of an erased edit.
    void release(uint32_t Slot);
    void clear();
    /// Unmakes every edit but keeps the blocks for the next ones: a scratch
    /// list filled again and again allocates once.
    void reset();

  private:
    template <typename EditT> uint32_t store(EditT &&Edit) {
      if (!Free.empty()) {
        uint32_t Slot = Free.back();
        Free.pop_back();
        (*this)[Slot] = std::forward<EditT>(Edit);
        return Slot;
      }
      if (Used < BlockSize) {
        First.construct(std::forward<EditT>(Edit));
      } else {
        // Slots are handed out in order, block by block; a reset pool
        // keeps the blocks it had.
        size_t At = Used / BlockSize - 1;
        if (At == Blocks.size())
          Blocks.push_back(std::unique_ptr<Block>(new Block)); // Not zeroed.
        Blocks[At]->construct(std::forward<EditT>(Edit));
      }
      return Used++;
    }

    Block First;
    std::vector<std::unique_ptr<Block>> Blocks;
    std::vector<uint32_t> Free;
    uint32_t Used = 0;
  };

  struct ChunkData {
    /// The slots of the chunk's edits, in edit order; a few stay in the
    /// chunk itself.
    llvm::SmallVector<uint32_t, 4> slots;
    /// The begin of each of them: a search by offset reads these, without
    /// going to the edits in the pool.
    llvm::SmallVector<uint64_t, 4> begins;
    /// Line breaks the chunk's edits add, less those they remove.
    int64_t breakDelta = 0;
    /// The greatest end of the chunk's edits.
    uint64_t maxEnd = 0;
  };

public:
  /// A list over edits of \p Source (the unedited text).
  explicit EditList(llvm::StringRef Source = {}) : Source(Source) {}
  /// A copy stores the edits anew, in edit order.
  EditList(const EditList &Other);
  EditList &operator=(const EditList &Other);
  EditList(EditList &&) = default;
  EditList &operator=(EditList &&) = default;

  class const_iterator {
  public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = TextEdit;
    using difference_type = std::ptrdiff_t;
    using pointer = const TextEdit *;
    using reference = const TextEdit &;

    const_iterator() = default;
    reference operator*() const {
      return List->Pool[List->Chunks[Chunk].slots[Pos]];
    }
    pointer operator->() const { return &**this; }
    const_iterator &operator++() {
      if (++Pos == List->Chunks[Chunk].slots.size() &&
          Chunk + 1 < List->Chunks.size()) {
        ++Chunk;
        Pos = 0;
      }
      return *this;
    }
    const_iterator &operator--() {
      if (Pos == 0) {
        --Chunk;
        Pos = List->Chunks[Chunk].slots.size();
      }
      --Pos;
      return *this;
    }
    bool operator==(const const_iterator &O) const {
      return Chunk == O.Chunk && Pos == O.Pos;
    }
    bool operator!=(const const_iterator &O) const { return !(*this == O); }
    /// The position of the edit in the list.
    size_t index() const { return List->getChunkStart(Chunk) + Pos; }

  private:
    friend class EditList;
    const_iterator(const EditList *List, size_t Chunk, size_t Pos)
        : List(List), Chunk(Chunk), Pos(Pos) {}
    const EditList *List = nullptr;
    size_t Chunk = 0, Pos = 0;
  };

  size_t size() const { return Size; }
  bool empty() const { return Size == 0; }
  /// Changes with every insertion, update or removal: an answer computed
  /// from the edits holds while it stays the same.
  uint64_t generation() const { return Generation; }
  /// Changes with every insertion, update or removal of an edit that adds
  /// or removes line breaks: an answer about where the edited text breaks
  /// its lines holds while it stays the same.
  uint64_t breakGeneration() const { return BreakGeneration; }
  const TextEdit &operator[](size_t Index) const { return *at(Index); }
  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const {
    return Chunks.empty() ? begin()
                          : const_iterator(this, Chunks.size() - 1,
                                           Chunks.back().slots.size());
  }
  const_iterator at(size_t Index) const;

  /// The first edit for which \p Pred fails, or end(); \p Pred holds for a
  /// prefix of the list. The chunk is found by the last edit of each, and
  /// the edit inside it.
  template <typename PredFn>
  const_iterator partitionIterator(PredFn Pred) const {
    // Edits come mostly in text order: the next one is likely to go right
    // after the one inserted last. The point is there when the predicate
    // fails for the edit there and holds for the one before.
    if (std::optional<const_iterator> Hint = getHint();
        Hint && !Pred(**Hint) &&
        (*Hint == begin() || Pred(*std::prev(*Hint))))
      return *Hint;
    // The first chunk whose last edit fails the predicate holds the point.
    auto Before = [&](size_t Chunk) {
      return Pred(Pool[Chunks[Chunk].slots.back()]);
    };
    size_t Lo = findChunk(Before);
    if (Lo == Chunks.size())
      return end();
    const auto &Slots = Chunks[Lo].slots;
    HintChunk = Lo;
    HintPos =
        std::partition_point(Slots.begin(), Slots.end(),
                             [&](uint32_t Slot) { return Pred(Pool[Slot]); }) -
        Slots.begin();
    return const_iterator(this, Lo, HintPos);
  }
  /// The number of leading edits for which \p Pred holds; \p Pred holds for
  /// a prefix of the list.
  template <typename PredFn> size_t partitionPoint(PredFn Pred) const {
    const_iterator It = partitionIterator(Pred);
    return It == end() ? Size : It.index();
  }
  /// The first edit that begins at or after \p Offset, or end(). The edits
  /// begin in ascending order: this is the partition of `partitionIterator`
  /// by `begin < Offset`, found among the chunks' begins.
  const_iterator findFirstBeginningFrom(uint64_t Offset) const {
    auto Before = [&](size_t Chunk) {
      return Chunks[Chunk].begins.back() < Offset;
    };
    size_t Lo = findChunk(Before);
    if (Lo == Chunks.size())
      return end();
    const auto &Begins = Chunks[Lo].begins;
    return const_iterator(
        this, Lo,
        std::lower_bound(Begins.begin(), Begins.end(), Offset) -
            Begins.begin());
  }
  /// The number of edits that begin before \p Offset.
  size_t countBeginningBefore(uint64_t Offset) const {
    const_iterator It = findFirstBeginningFrom(Offset);
    return It == end() ? Size : It.index();
  }

  /// Line breaks the first \p Count edits add, less those they remove.
  int64_t breakDeltaBefore(size_t Count) const;
  /// Calls \p Fn on each of the first \p Count edits that ends after
  /// \p Offset, last first; stops when \p Fn answers false.
  template <typename Fn>
  void forEachEndingAfter(size_t Count, uint64_t Offset, Fn &&Call) const {
    const_iterator Limit = at(Count);
    for (size_t C = std::min(Limit.Chunk + 1, Chunks.size()); C-- > 0;) {
      if (Chunks[C].maxEnd <= Offset)
        continue;
      const auto &Slots = Chunks[C].slots;
      size_t N = C == Limit.Chunk ? Limit.Pos : Slots.size();
      for (size_t I = N; I-- > 0;) {
        const TextEdit &Edit = Pool[Slots[I]];
        if (Edit.end > Offset && !Call(Edit))
          return;
      }
    }
  }

  /// Inserts \p Edit before the edit at \p Index.
  void insert(size_t Index, TextEdit Edit) {
    insert(Index >= Size ? end() : at(Index), std::move(Edit));
  }
  /// Inserts \p Edit before the edit \p Where of this list (at the end for
  /// end()).
  void insert(const_iterator Where, TextEdit &&Edit);
  /// Replaces the edit at \p Index by what \p Change makes of it.
  /// The chunk's summaries follow the one edit: a merge happens at every
  /// few insertions, and rebuilding a full chunk's would cost more than it.
  template <typename Fn> void update(size_t Index, Fn &&Change) {
    ++Generation;
    const_iterator It = at(Index);
    ChunkData &Chunk = Chunks[It.Chunk];
    TextEdit &Edit = Pool[Chunk.slots[It.Pos]];
    int64_t OldDelta = getBreakDelta(Edit);
    uint64_t OldEnd = Edit.end;
    Change(Edit);
    count(Edit);
    Chunk.begins[It.Pos] = Edit.begin;
    Chunk.breakDelta += getBreakDelta(Edit) - OldDelta;
    if (OldDelta != 0 || getBreakDelta(Edit) != 0)
      ++BreakGeneration;
    if (Edit.end >= Chunk.maxEnd)
      Chunk.maxEnd = Edit.end;
    else if (OldEnd == Chunk.maxEnd)
      refresh(It.Chunk);
  }
  void erase(size_t Index);
  /// Replaces the list by the edits [\p First, \p Last) of \p Other.
  void assign(const EditList &Other, size_t First, size_t Last);
  void assign(const EditList &Other, const_iterator First,
              const_iterator Last);
  void push_back(TextEdit Edit) { insert(Size, std::move(Edit)); }

  /// The line breaks an edit adds, less those it removes.
  static int64_t getBreakDelta(const TextEdit &Edit) {
    return int64_t(Edit.textBreaks()) - int64_t(Edit.sourceBreaks);
  }

private:
  /// The first chunk for which \p Before (a chunk index) is false, or the
  /// number of chunks; \p Before holds for a prefix of the chunks.
  /// Questions come mostly in text order: the chunk found last is tried
  /// before a binary search.
  template <typename ChunkPredFn> size_t findChunk(ChunkPredFn Before) const {
    size_t Lo = 0, Hi = Chunks.size();
    if (LastChunk < Hi && !Before(LastChunk) &&
        (LastChunk == 0 || Before(LastChunk - 1)))
      return LastChunk;
    while (Lo < Hi) {
      size_t Mid = (Lo + Hi) / 2;
      if (Before(Mid))
        Lo = Mid + 1;
      else
        Hi = Mid;
    }
    LastChunk = Lo;
    return Lo;
  }

  /// The edit at the hint, when the hint names one (it may be left from
  /// before a change of the list).
  std::optional<const_iterator> getHint() const {
    if (HintChunk >= Chunks.size())
      return std::nullopt;
    if (HintPos < Chunks[HintChunk].slots.size())
      return const_iterator(this, HintChunk, HintPos);
    // Past a chunk's last edit: the next chunk's first.
    if (HintChunk + 1 < Chunks.size())
      return const_iterator(this, HintChunk + 1, 0);
    return std::nullopt;
  }

  /// Fills in the line breaks of the text the edit replaces.
  void count(TextEdit &Edit) const;
  /// Recomputes a chunk's summaries.
  void refresh(size_t Chunk);
  /// The chunks' first indices change from \p Chunk on.
  void renumber(size_t Chunk);
  /// The index of the first edit of chunk \p Chunk.
  size_t getChunkStart(size_t Chunk) const {
    if (Chunk > KnownStarts)
      findStarts(Chunk);
    return Starts[Chunk];
  }
  /// Computes the first indices of the chunks up to \p Chunk.
  void findStarts(size_t Chunk) const;

  llvm::StringRef Source;
  EditPool Pool;
  std::vector<ChunkData> Chunks;
  /// The index of each chunk's first edit, and the size last. Those past
  /// the first KnownStarts chunks are computed when asked for: the edits
  /// land all over the list, before the edits stored ahead of them, while
  /// the questions are about the place of the latest ones.
  mutable std::vector<size_t> Starts = {0};
  mutable size_t KnownStarts = 0;
  size_t Size = 0;
  /// The chunk a search found last; a guess that each search checks.
  mutable size_t LastChunk = 0;
  /// The place after the edit inserted last, or the point a search by
  /// predicate found last: a guess that such a search checks first.
  mutable size_t HintChunk = 0, HintPos = 0;
  uint64_t Generation = 0;
  uint64_t BreakGeneration = 0;
};

} // namespace talvo::format

#endif
