// The objects behind ZQOpaqueRewrites: edits of source files as (offset,
// removed length, inserted text), by normalised absolute path.
#ifndef ZQ_MODEL_REWRITE_H
#define ZQ_MODEL_REWRITE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zq {

struct Edit {
  uint64_t Offset = 0;
  uint64_t Length = 0;
  std::string Text;
};

/// The text with the edits applied; none when two edits overlap or one
/// lies outside the text.
std::optional<std::string> applyEdits(const std::string &Text, std::vector<Edit> Edits);

/// Where the text at (Line, Column) of Text is after the edits.
void adjustPosition(const std::string &Text, const std::vector<Edit> &Edits, unsigned &Line,
                    unsigned &Column);

} // namespace zq

struct ZQOpaqueRewrites {
  std::map<std::string, std::vector<zq::Edit>> ByFile;
};

#endif
