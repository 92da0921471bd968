/*
 * Stores 2.0 * i in y through t, then prints both.
 */
#include <stdio.h>

#define N 1000

static double y[N];

int main(void) {
  double t = -1;
#pragma omp parallel for private(t)
  for (int i = 0; i < N; i++) {
    t = 2.0 * i;
    y[i] = t;
  }
  printf("%.1f %.1f\n", t, y[N - 1]);
  return 0;
}
