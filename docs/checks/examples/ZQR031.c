/*
 * Squares each element in place by calling pow with exponent 2.0.
 */
#include <math.h>

void squares(int n, double *a) {
  for (int i = 0; i < n; i++)
    a[i] = pow(a[i], 2.0);
}
