// The pending edits of a text model, kept in edit order. A file collects
// tens of thousands of them, inserted all over the text while questions
// about the edited text are asked between insertions, so the list is kept
// in chunks: an insertion moves the edits of one chunk only, and each chunk
// knows how many line breaks its edits add and how far they reach, so that
// a question about an offset skips whole chunks instead of walking every
// earlier edit.
#ifndef TALVO_FORMAT_EDITLIST_H
#define TALVO_FORMAT_EDITLIST_H

#include "format/EditRecords.h"

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/StringRef.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace talvo::format {

/// The number of line breaks in \p Text; "\r\n" and "\n\r" count as one.
unsigned countLineBreaks(llvm::StringRef Text);

class EditList {
  struct ChunkData {
    std::vector<TextEdit> edits;
    /// Line breaks the chunk's edits add, less those they remove.
    int64_t breakDelta = 0;
    /// The greatest end of the chunk's edits.
    uint64_t maxEnd = 0;
  };

public:
  /// A list over edits of \p Source (the unedited text).
  explicit EditList(llvm::StringRef Source = {}) : Source(Source) {}

  class const_iterator {
  public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = TextEdit;
    using difference_type = std::ptrdiff_t;
    using pointer = const TextEdit *;
    using reference = const TextEdit &;

    const_iterator() = default;
    reference operator*() const { return List->Chunks[Chunk].edits[Pos]; }
    pointer operator->() const { return &**this; }
    const_iterator &operator++() {
      if (++Pos == List->Chunks[Chunk].edits.size() &&
          Chunk + 1 < List->Chunks.size()) {
        ++Chunk;
        Pos = 0;
      }
      return *this;
    }
    const_iterator &operator--() {
      if (Pos == 0) {
        --Chunk;
        Pos = List->Chunks[Chunk].edits.size();
      }
      --Pos;
      return *this;
    }
    bool operator==(const const_iterator &O) const {
      return Chunk == O.Chunk && Pos == O.Pos;
    }
    bool operator!=(const const_iterator &O) const { return !(*this == O); }
    /// The position of the edit in the list.
    size_t index() const { return List->Starts[Chunk] + Pos; }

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
  const TextEdit &operator[](size_t Index) const { return *at(Index); }
  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const {
    return Chunks.empty() ? begin()
                          : const_iterator(this, Chunks.size() - 1,
                                           Chunks.back().edits.size());
  }
  const_iterator at(size_t Index) const;

  /// The first edit for which \p Pred fails, or end(); \p Pred holds for a
  /// prefix of the list. The chunk is found by the last edit of each, and
  /// the edit inside it.
  template <typename PredFn>
  const_iterator partitionIterator(PredFn Pred) const {
    // The first chunk whose last edit fails the predicate holds the point.
    // Questions come mostly in text order: the chunk found last is tried
    // before a binary search.
    size_t Lo = 0, Hi = Chunks.size();
    if (LastChunk < Hi && !Pred(Chunks[LastChunk].edits.back()) &&
        (LastChunk == 0 || Pred(Chunks[LastChunk - 1].edits.back()))) {
      Lo = LastChunk;
    } else {
      while (Lo < Hi) {
        size_t Mid = (Lo + Hi) / 2;
        if (Pred(Chunks[Mid].edits.back()))
          Lo = Mid + 1;
        else
          Hi = Mid;
      }
      LastChunk = Lo;
    }
    if (Lo == Chunks.size())
      return end();
    const std::vector<TextEdit> &Edits = Chunks[Lo].edits;
    return const_iterator(
        this, Lo,
        std::partition_point(Edits.begin(), Edits.end(), Pred) -
            Edits.begin());
  }
  /// The number of leading edits for which \p Pred holds; \p Pred holds for
  /// a prefix of the list.
  template <typename PredFn> size_t partitionPoint(PredFn Pred) const {
    const_iterator It = partitionIterator(Pred);
    return It == end() ? Size : It.index();
  }
  /// The first edit that begins at or after \p Offset, or end().
  const_iterator findFirstBeginningFrom(uint64_t Offset) const {
    return partitionIterator(
        [&](const TextEdit &E) { return E.begin < Offset; });
  }
  /// The number of edits that begin before \p Offset.
  size_t countBeginningBefore(uint64_t Offset) const {
    return partitionPoint(
        [&](const TextEdit &E) { return E.begin < Offset; });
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
      const std::vector<TextEdit> &Edits = Chunks[C].edits;
      size_t N = C == Limit.Chunk ? Limit.Pos : Edits.size();
      for (size_t I = N; I-- > 0;)
        if (Edits[I].end > Offset && !Call(Edits[I]))
          return;
    }
  }

  /// Inserts \p Edit before the edit at \p Index.
  void insert(size_t Index, TextEdit Edit);
  /// Replaces the edit at \p Index by what \p Change makes of it.
  template <typename Fn> void update(size_t Index, Fn &&Change) {
    ++Generation;
    const_iterator It = at(Index);
    Change(Chunks[It.Chunk].edits[It.Pos]);
    count(Chunks[It.Chunk].edits[It.Pos]);
    refresh(It.Chunk);
  }
  void erase(size_t Index);
  /// Replaces the list by the edits [\p First, \p Last) of \p Other.
  void assign(const EditList &Other, size_t First, size_t Last);
  void push_back(TextEdit Edit) { insert(Size, std::move(Edit)); }

  /// The line breaks an edit adds, less those it removes.
  static int64_t getBreakDelta(const TextEdit &Edit) {
    return int64_t(Edit.textBreaks) - int64_t(Edit.sourceBreaks);
  }

private:
  /// Fills in the edit's line break counts.
  void count(TextEdit &Edit) const;
  /// Recomputes a chunk's summaries.
  void refresh(size_t Chunk);
  /// Recomputes the chunks' first indices from \p Chunk on.
  void renumber(size_t Chunk);

  llvm::StringRef Source;
  std::vector<ChunkData> Chunks;
  /// The index of each chunk's first edit, and the size last.
  std::vector<size_t> Starts = {0};
  size_t Size = 0;
  /// The chunk a search found last; a guess that each search checks.
  mutable size_t LastChunk = 0;
  uint64_t Generation = 0;
};

} // namespace talvo::format

#endif
