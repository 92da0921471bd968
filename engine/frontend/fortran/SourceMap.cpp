// Positions of the parsed Fortran text.
#include "frontend/fortran/SourceMap.h"

#include <algorithm>
#include <memory>

namespace zq {

uint64_t OffsetMap::original(uint64_t Rewritten) const {
  // Finds the first point past the offset; the one before it starts the offset's run. Points must
  // have been added in rising order.
  auto It = std::upper_bound(Points.begin(), Points.end(), Rewritten,
                             [](uint64_t O, const auto &P) { return O < P.first; });
  if (It == Points.begin())
    return Rewritten;
  --It;
  // With points (0, 0) and (10, 8), offset 12 gives 8 + (12 - 10) = 10.
  return It->second + (Rewritten - It->first);
}

SourceMap SourceMap::plain(const std::string &Path, std::string_view Text) {
  auto Lines = std::make_shared<LineTable>(Text);
  FilePathRef Shared(Path);
  return SourceMap(
      Path,
      [Lines, Shared](uint64_t Offset) {
        auto [Line, Column] = Lines->lineAndColumn(Offset);
        return makePosition(Shared, Line, Column, Offset);
      },
      OffsetMap());
}

ZQOpaquePosition SourceMap::position(uint64_t Offset) const {
  return Where(Rewrites.original(Offset));
}

ZQOpaquePosition SourceMap::lastCharacter(uint64_t Begin, uint64_t End) const {
  // End is exclusive: [5, 9) gives byte 8. An empty range gives Begin, so End 0 never wraps.
  return position(End > Begin ? End - 1 : Begin);
}

} // namespace zq
