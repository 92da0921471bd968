/*
 * Counts by repeated division by ten: 1234 takes three divisions, giving 4.
 */
#include "support/DecimalDigits.h"

namespace talvo {

unsigned countDecimalDigits(uint32_t Value) {
  if (Value == 0)
    return 0;
  unsigned Digits = 1;
  while (Value >= 10) {
    Value /= 10;
    ++Digits;
  }
  return Digits;
}

} // namespace talvo
