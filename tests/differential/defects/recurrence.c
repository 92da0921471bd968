/*
 * Adds left neighbours in an array of ones, printing the last.
 */
#include <stdio.h>

#define N 4000000

static double a[N];

int main(void) {
  for (int i = 0; i < N; i++)
    a[i] = 1.0;
#pragma omp parallel for
  for (int i = 1; i < N; i++)
    a[i] = a[i] + a[i - 1];
  printf("%.1f\n", a[N - 1]);
  return 0;
}
