// The source ranges of the loops of one invocation, to find the loop that
// holds a position, such as the one a check is reported at.
#ifndef TALVO_RESULTS_LOOPEXTENTS_H
#define TALVO_RESULTS_LOOPEXTENTS_H

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct ZQOpaqueScope ZQOpaqueScope;
typedef struct ZQOpaquePosition ZQOpaquePosition;
typedef struct ZQOpaqueCheck ZQOpaqueCheck;

namespace talvo {

class LoopExtents {
public:
  /// Forgets every loop: at the start of each invocation.
  void clear() { extents.clear(); }

  /// Remembers the range of Loop with the index of its record; a loop
  /// without a file or an end is not remembered.
  void add(size_t Record, ZQOpaqueScope *Loop);

  /// The record of the innermost loop whose range holds Position; none when
  /// no loop does.
  std::optional<size_t> findEnclosing(ZQOpaquePosition *Position) const;

  /// findEnclosing of the first position of Check.
  std::optional<size_t> findEnclosing(ZQOpaqueCheck *Check) const;

private:
  struct Extent {
    size_t record;
    std::string path;
    std::pair<unsigned, unsigned> begin, end;
  };
  std::vector<Extent> extents;
};

} // namespace talvo

#endif
