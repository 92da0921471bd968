// C source read as the preprocessor reads it: a line that ends with a
// backslash continues on the next.
#ifndef ZQ_FRONTEND_C_LOGICALLINES_H
#define ZQ_FRONTEND_C_LOGICALLINES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zq {

/// One logical line: its physical lines joined, each followed by a blank.
struct LogicalLine {
  std::string Text;
  size_t Offset; // of its first character in the source
  std::vector<std::pair<size_t, size_t>> Pieces; // (offset in Text, offset in source)
};

std::vector<LogicalLine> logicalLinesOf(std::string_view Text);

/// The offset in the source of offset \p At of \p L's text.
size_t sourceOffsetOf(const LogicalLine &L, size_t At);

} // namespace zq

#endif
