/*
 * Narrows the argument to float for the sine, then widens the result.
 */
#include <math.h>

double wave(double x) {
  return sinf(x);
}
