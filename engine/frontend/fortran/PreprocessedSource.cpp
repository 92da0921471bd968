// Reading positions of preprocessed text back in the original files.
#include "frontend/fortran/Preprocessor.h"

#include <algorithm>

namespace zq {

// Answers two questions about finished preprocessor output: whether a message at or above error
// severity was recorded, and which file, line and column an output offset came from, found by
// searching the run table and then that file's line starts.
bool PreprocessedSource::hasErrors() const {
  return std::any_of(Messages.begin(), Messages.end(),
                     [](const ZQOpaqueMessage &M) { return M.Severity >= SeverityError; });
}

ZQOpaquePosition PreprocessedSource::originOf(uint64_t OutputOffset) const {
  if (Runs.empty())
    return makeInvalidPosition();
  OutputOffset = std::min<uint64_t>(OutputOffset, Text.size());
  auto It = std::upper_bound(Runs.begin(), Runs.end(), OutputOffset,
                             [](uint64_t O, const PreprocessedRun &R) { return O < R.OutputOffset; });
  // Stepping back is valid because the first run starts at 0. With runs at 0 and 10, offset 10
  // lands in the second.
  const PreprocessedRun &R = *std::prev(It);
  uint64_t Source = R.Expansion ? R.SourceOffset : R.SourceOffset + (OutputOffset - R.OutputOffset);
  const std::vector<uint64_t> &Starts = LineStarts[R.File];
  auto Line = std::upper_bound(Starts.begin(), Starts.end(), Source);
  size_t Index = static_cast<size_t>(Line - Starts.begin());
  return makePosition(Files[R.File], static_cast<unsigned>(Index),
                      static_cast<unsigned>(Source - Starts[Index - 1] + 1), Source);
}

} // namespace zq
