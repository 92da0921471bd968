/*
 * Ends the process at a chosen point without running destructors or exit handlers.
 */
#include "support/FaultPoint.h"

#include <csignal>
#include <cstdlib>

namespace talvo {

void faultPoint(llvm::StringRef Point) {
  const char *Wanted = std::getenv("TALVO_KILL_AT");
  if (Wanted && Point == Wanted)
    ::raise(SIGKILL);
}

} // namespace talvo
