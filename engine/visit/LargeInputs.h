// Which inputs of a visit its workers start ahead of their turn. The visit
// takes the prepared inputs in order, and the workers run only a window of
// tasks ahead of it: an input far larger than the others, met late, keeps
// one worker busy after the rest have finished, and one met early keeps
// the visit waiting while the other workers fill the window and sleep.
// Started first, the largest inputs run beside the others instead.
#ifndef ZQ_VISIT_LARGEINPUTS_H
#define ZQ_VISIT_LARGEINPUTS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zq {

/// The indices of the inputs whose size (in bytes; 0 for an input whose
/// size is unknown or whose cost the size does not tell) exceeds a
/// sixteenth of a worker's share of the total, the largest first (the
/// earlier first among equal sizes). With fewer than two workers, none.
std::vector<size_t> largeInputsFirst(const std::vector<uint64_t> &Sizes, unsigned Workers);

} // namespace zq

#endif
