/*
 * Computes the sine in double precision, then narrows it to float.
 */
#include <math.h>

float wave(float x) {
  float y = sin(x);
  return y;
}
