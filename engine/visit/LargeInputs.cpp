// The inputs a visit's workers start ahead of their turn.
#include "visit/LargeInputs.h"

#include <algorithm>
#include <numeric>

namespace zq {

std::vector<size_t> largeInputsFirst(const std::vector<uint64_t> &Sizes, unsigned Workers) {
  std::vector<size_t> Out;
  if (Workers < 2)
    return Out;
  uint64_t Total = std::accumulate(Sizes.begin(), Sizes.end(), uint64_t(0));
  // With 4 workers and 6400 bytes in total the threshold is 100, so an input of exactly 100 stays
  // out; when all sizes are 0, none exceeds it.
  uint64_t Threshold = Total / (16 * uint64_t(Workers));
  for (size_t I = 0; I < Sizes.size(); ++I)
    if (Sizes[I] > Threshold)
      Out.push_back(I);
  std::stable_sort(Out.begin(), Out.end(),
                   [&Sizes](size_t A, size_t B) { return Sizes[A] > Sizes[B]; });
  return Out;
}

} // namespace zq
