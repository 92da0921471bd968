/*
 * Adds eight multiples of 3.0 * x[i] to each y[i], then prints the sum of y.
 */
#include <stdio.h>

#define N 4000000

static double x[N], y[N];

int main(void) {
  double t;
  for (int i = 0; i < N; i++)
    x[i] = i % 7;
#pragma omp parallel for
  for (int i = 0; i < N; i++) {
    t = 3.0 * x[i];
    for (int k = 0; k < 8; k++)
      y[i] += t * k;
  }
  double s = 0;
  for (int i = 0; i < N; i++)
    s += y[i];
  printf("%.1f\n", s);
  return 0;
}
