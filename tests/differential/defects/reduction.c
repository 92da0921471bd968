/*
 * Adds an array of ones into s and prints it.
 */
#include <stdio.h>

#define N 4000000

static double x[N];

int main(void) {
  for (int i = 0; i < N; i++)
    x[i] = 1.0;
  double s = 0;
#pragma omp parallel for
  for (int i = 0; i < N; i++)
    s += x[i];
  printf("%.1f\n", s);
  return 0;
}
