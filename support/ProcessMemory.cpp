#include "support/ProcessMemory.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/resource.h>
#endif

namespace talvo {

uint64_t getPeakResidentBytes() {
#if defined(__unix__) || defined(__APPLE__)
  struct rusage Usage;
  if (getrusage(RUSAGE_SELF, &Usage) != 0 || Usage.ru_maxrss < 0)
    return 0;
#if defined(__APPLE__)
  // In bytes on macOS.
  return static_cast<uint64_t>(Usage.ru_maxrss);
#else
  // In kibibytes on Linux and the BSDs.
  return static_cast<uint64_t>(Usage.ru_maxrss) * 1024;
#endif
#else
  return 0;
#endif
}

} // namespace talvo
