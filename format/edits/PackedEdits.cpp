/*
 * Packs a long list of edits into one byte string and rebuilds the edits from it. The constructor
 * writes the fields of each edit one after another, and take() reads them back in that same order,
 * so the two must change together. Both carry the previous begin along, so decoding has to start
 * at the first edit. A short list skips the packing and is handed on as it is.
 */
#include "format/edits/PackedEdits.h"

using namespace llvm;

namespace talvo::format {
namespace {

// Seven bits go into a byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xac 0x02. A 64-bit value needs at most ten bytes, the size of the buffer.
void putNumber(std::string &Out, uint64_t Value) {
  char Buffer[10];
  size_t Size = 0;
  while (Value >= 0x80) {
    Buffer[Size++] = char((Value & 0x7f) | 0x80);
    Value >>= 7;
  }
  Buffer[Size++] = char(Value);
  Out.append(Buffer, Size);
}

uint64_t getNumber(const char *&At) {
  uint64_t Value = 0;
  for (unsigned Shift = 0;; Shift += 7) {
    auto Byte = uint8_t(*At++);
    Value |= uint64_t(Byte & 0x7f) << Shift;
    if (Byte < 0x80)
      return Value;
  }
}

/// A line break count, with `NotCounted` as 0.
void putCount(std::string &Out, uint32_t Count) {
  // Widened before one is added, so that no count can wrap to 0, the mark for NotCounted.
  putNumber(Out, Count == NotCounted ? 0 : uint64_t(Count) + 1);
}

uint32_t getCount(const char *&At) {
  uint64_t Value = getNumber(At);
  return Value == 0 ? NotCounted : uint32_t(Value - 1);
}

} // namespace

PackedEdits::PackedEdits(std::vector<TextEdit> &&Edits, size_t MinPackedSize)
    : Count(Edits.size()) {
  // An empty list stays unpacked even with a minimum of zero, as isPacked() goes by whether Bytes
  // holds anything.
  if (Edits.empty() || Edits.size() < MinPackedSize) {
    Unpacked = std::move(Edits);
    return;
  }
  // An undo edit takes some ten bytes: its kind, a few for its offsets and
  // the text it puts back.
  Bytes.reserve(Edits.size() * 12);
  // Edits come mostly in text order: a begin is stored as the distance
  // from the previous one, folded to a small number either way.
  uint64_t Previous = 0;
  for (const TextEdit &Edit : Edits) {
    Bytes += char(Edit.kind);
    // Three forward is stored as 6 and three back as 5; the lowest bit tells take() the direction.
    putNumber(Bytes, Edit.begin >= Previous
                         ? (Edit.begin - Previous) << 1
                         : ((Previous - Edit.begin) << 1) - 1);
    Previous = Edit.begin;
    putNumber(Bytes, Edit.end - Edit.begin);
    putNumber(Bytes, Edit.text.size());
    Bytes.append(Edit.text.data(), Edit.text.size());
    putNumber(Bytes, Edit.issues.size());
    for (IssueHandle Issue : Edit.issues)
      putNumber(Bytes, Issue);
    putCount(Bytes, Edit.sourceBreaks);
  }
  std::vector<TextEdit>().swap(Edits);
  Bytes.shrink_to_fit();
}

void PackedEdits::take(function_ref<void(TextEdit &&)> Call) {
  if (!isPacked()) {
    for (TextEdit &Edit : Unpacked)
      Call(std::move(Edit));
    std::vector<TextEdit>().swap(Unpacked);
    Count = 0;
    return;
  }
  const char *At = Bytes.data();
  uint64_t Previous = 0;
  // Bytes is read until the last edit is handed over, so Call must not change this list.
  for (size_t I = 0; I < Count; ++I) {
    TextEdit Edit;
    Edit.kind = EditKind(uint8_t(*At++));
    uint64_t Folded = getNumber(At);
    Edit.begin = Folded & 1 ? Previous - ((Folded + 1) >> 1)
                            : Previous + (Folded >> 1);
    Previous = Edit.begin;
    Edit.end = Edit.begin + getNumber(At);
    size_t Length = getNumber(At);
    Edit.text.assign(At, At + Length);
    At += Length;
    for (uint64_t N = getNumber(At); N > 0; --N)
      Edit.issues.push_back(IssueHandle(getNumber(At)));
    Edit.sourceBreaks = getCount(At);
    Call(std::move(Edit));
  }
  std::string().swap(Bytes);
  Count = 0;
}

std::vector<TextEdit> PackedEdits::unpack(size_t ExtraRoom) {
  std::vector<TextEdit> Edits;
  if (!isPacked()) {
    Edits = std::move(Unpacked);
    Unpacked.clear();
    Count = 0;
    Edits.reserve(Edits.size() + ExtraRoom);
    return Edits;
  }
  Edits.reserve(Count + ExtraRoom);
  take([&](TextEdit &&Edit) { Edits.push_back(std::move(Edit)); });
  return Edits;
}

} // namespace talvo::format
