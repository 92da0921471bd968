// Line numbers and columns of offsets in one text, found by a binary search
// over where its lines start instead of counting them from the start of the
// text each time: a file of thousands of loops asks for thousands of them.
#ifndef ZQ_MODEL_LINETABLE_H
#define ZQ_MODEL_LINETABLE_H

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

class LineTable {
public:
  explicit LineTable(std::string_view Text);
  /// 1-based line and byte column of an offset.
  std::pair<unsigned, unsigned> lineAndColumn(uint64_t Offset) const;
  /// The 1-based line of an offset: one more than the line feeds before it.
  unsigned lineAt(uint64_t Offset) const { return lineAndColumn(Offset).first; }

private:
  std::vector<uint64_t> Starts;
};

} // namespace zq

#endif
