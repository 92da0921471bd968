// The text that the Fortran parser reads and where each of its bytes came
// from. The parser reads free-form text; a fixed-form source is rewritten
// into free form first (a few bytes are inserted), and a preprocessed source
// maps back through the preprocessor's own record. Positions handed out are
// always places in the user's files.
#ifndef ZQ_FRONTEND_FORTRAN_SOURCEMAP_H
#define ZQ_FRONTEND_FORTRAN_SOURCEMAP_H

#include "model/LineTable.h"
#include "model/Position.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zq {

/// Offsets of a rewritten text against the text it was made from: a sorted
/// list of (rewritten offset, original offset) points, each starting a run
/// of copied bytes.
class OffsetMap {
public:
  void add(uint64_t Rewritten, uint64_t Original) { Points.push_back({Rewritten, Original}); }
  uint64_t original(uint64_t Rewritten) const;

private:
  std::vector<std::pair<uint64_t, uint64_t>> Points;
};

class SourceMap {
public:
  /// Where an offset of the text before any rewriting lies.
  using Origin = std::function<ZQOpaquePosition(uint64_t)>;

  SourceMap(std::string Path, Origin Where, OffsetMap Rewrites)
      : Path(std::move(Path)), Where(std::move(Where)), Rewrites(std::move(Rewrites)) {}

  /// A source read as it is: positions come from its own lines.
  static SourceMap plain(const std::string &Path, std::string_view Text);

  const std::string &path() const { return Path; }
  /// The place of a byte of the parsed text.
  ZQOpaquePosition position(uint64_t Offset) const;
  /// The place of the last byte of [Begin, End) (End > Begin).
  ZQOpaquePosition lastCharacter(uint64_t Begin, uint64_t End) const;

private:
  std::string Path;
  Origin Where;
  OffsetMap Rewrites;
};

} // namespace zq

#endif
