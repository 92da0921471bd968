// Width of a number in decimal, for aligned counters.
#ifndef TALVO_SUPPORT_DECIMALDIGITS_H
#define TALVO_SUPPORT_DECIMALDIGITS_H

#include <cstdint>

namespace talvo {

/// Number of decimal digits of Value; 0 for the value 0.
unsigned countDecimalDigits(uint32_t Value);

} // namespace talvo

#endif
