#include "format/tree/SyntaxTreeAnalysis.h"

#include "format/text/LineBreaks.h"

using namespace llvm;

namespace talvo::format {

void RangeIndex::assign(ArrayRef<ByteRange> Ranges) {
  std::vector<ByteRange> Sorted(Ranges.begin(), Ranges.end());
  llvm::sort(Sorted, [](const ByteRange &L, const ByteRange &R) {
    return L.begin < R.begin;
  });
  Begins.clear();
  MaxEnds.clear();
  for (const ByteRange &Range : Sorted) {
    Begins.push_back(Range.begin);
    MaxEnds.push_back(MaxEnds.empty() ? Range.end
                                      : std::max(MaxEnds.back(), Range.end));
  }
}

bool RangeIndex::anyContains(uint64_t Begin, uint64_t End) const {
  size_t Count = llvm::upper_bound(Begins, Begin) - Begins.begin();
  return Count > 0 && MaxEnds[Count - 1] >= End;
}

bool SyntaxTreeAnalysis::isInScope(uint64_t Begin, uint64_t End) const {
  auto Contains = [&](const ByteRange &R) { return R.contains(Begin, End); };
  if (!includedRanges.empty() && llvm::none_of(includedRanges, Contains))
    return false;
  if (excludedIndex.size() == excludedRanges.size())
    return !excludedIndex.anyContains(Begin, End);
  return llvm::none_of(excludedRanges, Contains);
}

/// Every line of \p Text is blank or a comment; a lone carriage return also
/// ends a line. The first line of code ends the scan: a gap that ends inside
/// a unit (after an interface block, say) holds the rest of that unit.
static bool holdsOnlyBlankOrCommentLines(StringRef Text) {
  while (true) {
    size_t End = findLineBreak(Text);
    StringRef Line = Text.take_front(End).trim(" \t\n\v\f\r");
    if (!Line.empty() && !Line.starts_with("!"))
      return false;
    if (End == StringRef::npos)
      return true;
    Text = Text.drop_front(End + 1);
  }
}

bool SyntaxTreeAnalysis::isInBlankOrCommentRegion(uint64_t Offset) const {
  // The units come in document order, so their begins ascend: a gap that
  // ends before the offset is passed over by a binary search, and past the
  // first gap that ends at or after it only a gap after a unit that begins
  // at the offset can still start early enough.
  size_t First = std::max<size_t>(
      1, llvm::partition_point(programUnitRanges, [&](const ByteRange &R) {
           return R.begin < Offset;
         }) - programUnitRanges.begin());
  for (size_t I = First; I < programUnitRanges.size(); ++I) {
    uint64_t Begin = programUnitRanges[I - 1].end;
    uint64_t End = programUnitRanges[I].begin;
    if (I > First && programUnitRanges[I - 1].begin > Offset)
      break;
    if (Offset < Begin || Offset > End || End < Begin)
      continue;
    // Every line of a gap asks about it: its lines are read once.
    if (gapVerdicts.size() != programUnitRanges.size())
      gapVerdicts.assign(programUnitRanges.size(), GapUnread);
    uint8_t &Verdict = gapVerdicts[I];
    if (Verdict == GapUnread)
      Verdict = holdsOnlyBlankOrCommentLines(text.slice(Begin, End))
                    ? GapBlankOrComments
                    : GapWithCode;
    if (Verdict == GapBlankOrComments)
      return true;
  }
  return false;
}

std::vector<uint64_t> findLineStarts(StringRef Text) {
  std::vector<uint64_t> Starts{0};
  // Without a carriage return only "\n" ends a line.
  if (Text.find('\r') == StringRef::npos) {
    for (size_t At = Text.find('\n'); At != StringRef::npos;
         At = Text.find('\n', At + 1))
      Starts.push_back(At + 1);
    return Starts;
  }
  for (size_t I = 0, N = Text.size(); I < N; ++I) {
    char C = Text[I];
    if (C != '\n' && C != '\r')
      continue;
    if (I + 1 < N && (Text[I + 1] == '\n' || Text[I + 1] == '\r') &&
        Text[I + 1] != C)
      ++I;
    Starts.push_back(I + 1);
  }
  return Starts;
}

std::optional<uint64_t>
SyntaxTreeAnalysis::findOffsetInRange(ByteRange Range) const {
  auto It = llvm::lower_bound(operatorSpaceOffsets, Range.begin);
  if (It == operatorSpaceOffsets.end() || *It > Range.end)
    return std::nullopt;
  return *It;
}

uint64_t SyntaxTreeAnalysis::getDepthAt(uint64_t Offset) const {
  // The first change at or after the offset. The rules ask about lines in
  // text order: the one found last, or the next, is tried before a binary
  // search.
  auto IsFirstAtOrAfter = [&](size_t I) {
    return I <= depthChanges.size() &&
           (I == 0 || depthChanges[I - 1].offset < Offset) &&
           (I == depthChanges.size() || depthChanges[I].offset >= Offset);
  };
  size_t First = depthHint;
  if (!IsFirstAtOrAfter(First) && !IsFirstAtOrAfter(++First))
    First = llvm::lower_bound(depthChanges, Offset,
                              [](const DepthChange &C, uint64_t O) {
                                return C.offset < O;
                              }) -
            depthChanges.begin();
  depthHint = First;
  auto It = depthChanges.begin() + First;
  if (It != depthChanges.end() && It->offset == Offset)
    return It->depth;
  if (It == depthChanges.begin())
    return 0;
  return std::prev(It)->depth;
}

std::optional<WhitespaceKind>
SyntaxTreeAnalysis::getWhitespaceKind(uint64_t Offset) const {
  // Words sort by their offset: those of smaller offsets are smaller than
  // any word of the offset asked for.
  uint64_t Least = packWhitespaceKind(Offset, WhitespaceKind(0));
  auto It = llvm::partition_point(
      whitespaceKinds, [&](uint64_t Entry) { return Entry < Least; });
  if (It == whitespaceKinds.end() || getWhitespaceOffset(*It) != Offset)
    return std::nullopt;
  return unpackWhitespaceKind(*It);
}

} // namespace talvo::format
