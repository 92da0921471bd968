// Handles of the C interface that several holders share: the object keeps
// the count of its holders in `Holders`, each dispose ends one, and the
// last frees it. An owner may keep one holder to lend the same handle to
// every request.
#ifndef ZQ_MODEL_HELDHANDLE_H
#define ZQ_MODEL_HELDHANDLE_H

#include <atomic>

namespace zq {

/// Another holder of \p H.
template <typename Handle> Handle *holdHandle(Handle *H) {
  H->Holders.fetch_add(1, std::memory_order_relaxed);
  return H;
}

/// Ends one holder of \p H (none when null); the last frees it.
template <typename Handle> void releaseHandle(Handle *H) {
  if (H && H->Holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete H;
}

} // namespace zq

#endif
