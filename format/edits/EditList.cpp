#include "format/edits/EditList.h"

#include <algorithm>

using namespace llvm;

namespace talvo::format {
namespace {

/// A chunk is split in halves when it grows past this many edits; the cost
/// of an insertion and of a chunk's scan grows with it, that of skipping
/// chunks with their number.
constexpr size_t ChunkCapacity = 64;

/// A chunk of a list that has filled one already is likely to fill too: it
/// takes the room at once rather than growing step by step. (The first
/// chunk grows, as the lists of scratch models hold a few edits.)
template <typename ChunkT> void reserveFullChunk(ChunkT &Chunk) {
  Chunk.slots.reserve(ChunkCapacity + 1);
  Chunk.begins.reserve(ChunkCapacity + 1);
}

} // namespace

void EditList::EditPool::release(uint32_t Slot) {
  (*this)[Slot] = TextEdit();
  Free.push_back(Slot);
}

void EditList::EditPool::clear() {
  First.reset();
  Blocks.clear();
  Free.clear();
  Used = 0;
}

void EditList::EditPool::reset() {
  First.reset();
  // Only the blocks slots were handed out of hold edits.
  for (size_t I = 0; I < Blocks.size() && (I + 1) * BlockSize < Used; ++I)
    Blocks[I]->reset();
  Free.clear();
  Used = 0;
}

EditList::EditList(const EditList &Other) : Source(Other.Source) {
  *this = Other;
}

EditList &EditList::operator=(const EditList &Other) {
  if (this != &Other) {
    assign(Other, 0, Other.size());
    Generation = Other.Generation;
    BreakGeneration = Other.BreakGeneration;
  }
  return *this;
}

EditList::const_iterator EditList::at(size_t Index) const {
  if (Chunks.empty())
    return const_iterator(this, 0, 0);
  if (Index >= Size)
    return const_iterator(this, Chunks.size() - 1, Chunks.back().slots.size());
  // The starts are known as far as the chunk that holds the edit (the
  // size, the last start, is past it).
  while (Starts[KnownStarts] <= Index) {
    Starts[KnownStarts + 1] =
        Starts[KnownStarts] + Chunks[KnownStarts].slots.size();
    ++KnownStarts;
  }
  size_t Chunk = std::upper_bound(Starts.begin(),
                                  Starts.begin() + KnownStarts + 1, Index) -
                 Starts.begin() - 1;
  return const_iterator(this, Chunk, Index - Starts[Chunk]);
}

void EditList::findStarts(size_t Chunk) const {
  for (; KnownStarts < Chunk; ++KnownStarts)
    Starts[KnownStarts + 1] =
        Starts[KnownStarts] + Chunks[KnownStarts].slots.size();
}

int64_t EditList::breakDeltaBefore(size_t Count) const {
  const_iterator Limit = at(Count);
  int64_t Delta = 0;
  for (size_t C = 0; C < Limit.Chunk; ++C)
    Delta += Chunks[C].breakDelta;
  if (Limit.Chunk < Chunks.size()) {
    const auto &Slots = Chunks[Limit.Chunk].slots;
    for (size_t I = 0; I < Limit.Pos; ++I)
      Delta += getBreakDelta(Pool[Slots[I]]);
  }
  return Delta;
}

void EditList::count(TextEdit &Edit) const {
  Edit.sourceBreaks = countLineBreaks(
      Source.slice(std::min<uint64_t>(Edit.begin, Source.size()),
                   std::min<uint64_t>(Edit.end, Source.size())));
}

void EditList::refresh(size_t Chunk) {
  ChunkData &C = Chunks[Chunk];
  C.breakDelta = 0;
  C.maxEnd = 0;
  C.begins.clear();
  for (uint32_t Slot : C.slots) {
    const TextEdit &Edit = Pool[Slot];
    C.begins.push_back(Edit.begin);
    C.breakDelta += getBreakDelta(Edit);
    C.maxEnd = std::max<uint64_t>(C.maxEnd, Edit.end);
  }
}

void EditList::renumber(size_t Chunk) {
  if (Starts.size() != Chunks.size() + 1)
    Starts.resize(Chunks.size() + 1);
  KnownStarts = std::min(KnownStarts, Chunk);
}

void EditList::insert(const_iterator Where, TextEdit &&Edit) {
  ++Generation;
  count(Edit);
  if (getBreakDelta(Edit) != 0)
    ++BreakGeneration;
  size_t C = Where.Chunk, Pos = Where.Pos;
  if (Chunks.empty()) {
    Chunks.emplace_back();
    Starts = {0, 0};
    KnownStarts = 0;
    C = Pos = 0;
  }
  // At a chunk boundary the edit joins the end of the earlier chunk, so
  // that appending never touches the chunks before.
  if (Pos == 0 && C > 0) {
    --C;
    Pos = Chunks[C].slots.size();
  }
  // An edit that follows the last of a full chunk starts a chunk of its
  // own: edits come mostly in text order, and halving the full chunk would
  // leave every chunk half empty. The rules' edits land so before the few
  // that the line pass stored ahead of them, not only at the end.
  if (Pos == Chunks[C].slots.size() && Pos >= ChunkCapacity) {
    reserveFullChunk(*Chunks.emplace(Chunks.begin() + C + 1));
    ++C;
    Pos = 0;
  }
  ChunkData &Target = Chunks[C];
  Target.breakDelta += getBreakDelta(Edit);
  Target.maxEnd = std::max<uint64_t>(Target.maxEnd, Edit.end);
  Target.begins.insert(Target.begins.begin() + Pos, Edit.begin);
  Target.slots.insert(Target.slots.begin() + Pos, Pool.add(std::move(Edit)));
  ++Size;
  if (Target.slots.size() > ChunkCapacity) {
    ChunkData Upper;
    reserveFullChunk(Upper);
    // An edit in the upper half ends the lower chunk: the edits after it
    // are likely stored ahead of the text order that the next edits follow,
    // which then join the lower chunk's end instead of moving them again.
    size_t SplitAt = Pos >= Target.slots.size() / 2 ? Pos + 1
                                                    : Target.slots.size() / 2;
    auto Half = Target.slots.begin() + SplitAt;
    Upper.slots.assign(Half, Target.slots.end());
    Target.slots.erase(Half, Target.slots.end());
    // The begins follow with the chunks' summaries.
    Chunks.insert(Chunks.begin() + C + 1, std::move(Upper));
    refresh(C);
    refresh(C + 1);
  }
  renumber(C);
  // Either way the edit stays in chunk C.
  HintChunk = C;
  HintPos = Pos + 1;
}

void EditList::erase(size_t Index) {
  if (Index >= Size)
    return;
  ++Generation;
  const_iterator It = at(Index);
  ChunkData &Target = Chunks[It.Chunk];
  if (getBreakDelta(Pool[Target.slots[It.Pos]]) != 0)
    ++BreakGeneration;
  Pool.release(Target.slots[It.Pos]);
  Target.slots.erase(Target.slots.begin() + It.Pos);
  --Size;
  if (Target.slots.empty()) {
    Chunks.erase(Chunks.begin() + It.Chunk);
    renumber(It.Chunk == 0 ? 0 : It.Chunk - 1);
    if (Chunks.empty()) {
      Starts = {0};
      KnownStarts = 0;
    }
    return;
  }
  refresh(It.Chunk);
  renumber(It.Chunk);
}

void EditList::assign(const EditList &Other, size_t First, size_t Last) {
  if (First >= Last)
    assign(Other, Other.begin(), Other.begin());
  else
    assign(Other, Other.at(First), Other.at(Last));
}

void EditList::assign(const EditList &Other, const_iterator FirstEdit,
                      const_iterator LastEdit) {
  size_t First = FirstEdit.index(), Last = LastEdit.index();
  ++Generation;
  ++BreakGeneration;
  Source = Other.Source;
  // The pool's blocks and the chunks' arrays stay for the copied edits:
  // a scratch model's list is assigned anew for every layout tried.
  Pool.reset();
  Starts = {0};
  KnownStarts = 0;
  Size = 0;
  LastChunk = 0;
  if (First >= Last) {
    Chunks.clear();
    return;
  }
  // The copied edits keep their counts; the chunks' summaries are made as
  // the edits come.
  size_t Count = Last - First;
  size_t ChunkCount = (Count + ChunkCapacity - 1) / ChunkCapacity;
  if (Chunks.size() > ChunkCount)
    Chunks.erase(Chunks.begin() + ChunkCount, Chunks.end());
  for (ChunkData &Chunk : Chunks) {
    Chunk.slots.clear();
    Chunk.begins.clear();
    Chunk.breakDelta = 0;
    Chunk.maxEnd = 0;
  }
  Chunks.resize(ChunkCount);
  size_t Chunk = 0;
  for (const_iterator It = FirstEdit; It != LastEdit; ++It) {
    if (Chunks[Chunk].slots.size() == ChunkCapacity)
      ++Chunk;
    ChunkData &Current = Chunks[Chunk];
    if (Current.slots.empty()) {
      // Room for the edits to copy and a few that the model adds.
      size_t Room = std::min<size_t>(Count - Size + 4, ChunkCapacity + 1);
      Current.slots.reserve(Room);
      Current.begins.reserve(Room);
    }
    const TextEdit &Edit = *It;
    Current.slots.push_back(Pool.add(Edit));
    Current.begins.push_back(Edit.begin);
    Current.breakDelta += getBreakDelta(Edit);
    Current.maxEnd = std::max<uint64_t>(Current.maxEnd, Edit.end);
    ++Size;
  }
  renumber(0);
}

} // namespace talvo::format
