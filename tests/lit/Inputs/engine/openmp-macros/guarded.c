/*
 * Both branches fill a alike, so the program prints 1998 with or without OpenMP.
 */
#include <stdio.h>
#define N 1000
double a[N];
int main(void) {
#ifdef _OPENMP
#pragma omp parallel for
  for (int i = 0; i < N; i++)
    a[i] = 2.0 * i;
#else
  for (int i = 0; i < N; i++)
    a[i] = 2.0 * i;
#endif
  printf("%g\n", a[N - 1]);
  return 0;
}
