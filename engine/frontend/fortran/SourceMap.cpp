// Positions of the parsed Fortran text.
#include "frontend/fortran/SourceMap.h"

#include <algorithm>
#include <memory>

namespace zq {

LineTable::LineTable(std::string_view Text) {
  Starts.push_back(0);
  for (size_t I = 0; I < Text.size(); ++I)
    if (Text[I] == '\n')
      Starts.push_back(I + 1);
}

std::pair<unsigned, unsigned> LineTable::lineAndColumn(uint64_t Offset) const {
  auto It = std::upper_bound(Starts.begin(), Starts.end(), Offset);
  size_t Line = static_cast<size_t>(It - Starts.begin()); // 1-based
  uint64_t Start = Starts[Line - 1];
  return {static_cast<unsigned>(Line), static_cast<unsigned>(Offset - Start + 1)};
}

uint64_t OffsetMap::original(uint64_t Rewritten) const {
  auto It = std::upper_bound(Points.begin(), Points.end(), Rewritten,
                             [](uint64_t O, const auto &P) { return O < P.first; });
  if (It == Points.begin())
    return Rewritten;
  --It;
  return It->second + (Rewritten - It->first);
}

SourceMap SourceMap::plain(const std::string &Path, std::string_view Text) {
  auto Lines = std::make_shared<LineTable>(Text);
  return SourceMap(
      Path,
      [Lines, Path](uint64_t Offset) {
        auto [Line, Column] = Lines->lineAndColumn(Offset);
        return makePosition(Path, Line, Column, Offset);
      },
      OffsetMap());
}

ZQOpaquePosition SourceMap::position(uint64_t Offset) const {
  return Where(Rewrites.original(Offset));
}

ZQOpaquePosition SourceMap::lastCharacter(uint64_t Begin, uint64_t End) const {
  return position(End > Begin ? End - 1 : Begin);
}

} // namespace zq
