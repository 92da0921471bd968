// Values that live until the process ends and are not destroyed by hand.
#ifndef TALVO_SUPPORT_LEAVETOEXIT_H
#define TALVO_SUPPORT_LEAVETOEXIT_H

#include "llvm/Support/BuryPointer.h"

#include <memory>
#include <type_traits>

namespace talvo {

/// Moves Value into an allocation that is never freed, so that the end of
/// the process reclaims the many small allocations it holds at once instead
/// of its destructor freeing them one by one. The allocation stays
/// reachable, which keeps leak checkers quiet; a process buries at most a
/// few values. Only for values that hold nothing to flush or close.
template <typename T> void leaveToExit(T &&Value) {
  static_assert(!std::is_lvalue_reference_v<T>, "leaveToExit takes the value");
  llvm::BuryPointer(std::make_unique<std::decay_t<T>>(std::move(Value)));
}

} // namespace talvo

#endif
