#include "model/LineTable.h"

#include <algorithm>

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

} // namespace zq
