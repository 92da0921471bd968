/*
 * Doubles each element of an n by n array in place.
 */
#include "inc.h"
void nest(int n, double a[n][n]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      a[i][j] = a[i][j] * 2.0;
}
