#include <stdio.h>

#define N 1000

// The first loop leaves its counter where the second goes on from it.
static void fill(unsigned long a[], const unsigned long x[], unsigned n) {
  unsigned j;
  for (j = 0; j < 100; j++)
    a[j] = x[j];
  for (; j < n; j++)
    a[j] = a[j - 100] + a[j - 37];
}

int main(void) {
  unsigned long a[N], x[100];
  for (unsigned k = 0; k < 100; k++)
    x[k] = k * k + 1;
  fill(a, x, N);
  unsigned long s = 0;
  for (unsigned k = 0; k < N; k++)
    s = s * 31 + a[k];
  printf("%lu\n", s);
  return 0;
}
