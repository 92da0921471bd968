/*
 * Adds neighbouring elements of a into b in a target region and prints the last element of b.
 */
#include <stdio.h>
#include <stdlib.h>

#define N 1000

int main(void) {
  double *a = malloc((N + 1) * sizeof *a), *b = malloc(N * sizeof *b);
  for (int i = 0; i <= N; i++)
    a[i] = i;
#pragma omp target teams distribute parallel for map(to: a[0:N]) map(from: b[0:N])
  for (int i = 0; i < N; i++)
    b[i] = a[i] + a[i + 1];
  printf("%.1f\n", b[N - 1]);
  free(a);
  free(b);
  return 0;
}
