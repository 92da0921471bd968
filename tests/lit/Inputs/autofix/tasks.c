/*
 * Fills b, then reads its diagonal for a sum and its first column for a. The loops share i and j,
 * declared outside them.
 */
#include <stdio.h>
#define N 1000
double a[N], b[N][N];
int main(void) {
  int i, j;
  double s = 0.0;
  for (i = 0; i < N; i++)
    for (j = 0; j < N; j++)
      b[i][j] = 2.0 * i + j;
  for (i = 0; i < N; i++)
    s += b[i][i] * 0.5;
  for (i = 0; i < N; i++)
    a[i] = b[i][0] + 1.0;
  printf("%.17g %.17g\n", s, a[N - 1]);
  return 0;
}
