// How much memory the process has used.
#ifndef TALVO_SUPPORT_PROCESSMEMORY_H
#define TALVO_SUPPORT_PROCESSMEMORY_H

#include <cstdint>

namespace talvo {

/// The largest resident set size of the process so far, in bytes; 0 where
/// the system does not tell.
uint64_t getPeakResidentBytes();

} // namespace talvo

#endif
