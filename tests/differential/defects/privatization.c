/*
 * Stores i + base in y, then prints its two ends.
 */
#include <stdio.h>

#define N 1000

static double y[N];

int main(void) {
  double base = 5;
#pragma omp parallel for private(base)
  for (int i = 0; i < N; i++)
    y[i] = i + base;
  printf("%.1f %.1f\n", y[0], y[N - 1]);
  return 0;
}
