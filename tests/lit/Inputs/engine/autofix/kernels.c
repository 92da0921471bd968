/*
 * Fills b and idx, then runs an elementwise loop, a histogram, a two-level nest and a sum, and
 * prints their results. fill must come first because the kernels read b and idx, and scale must
 * precede total, which sums a.
 */
#include <stdio.h>

#define N 1000

static int idx[N];
static long a[N], b[N], hist[16], grid[64][64];

static void fill(void) {
  for (int i = 0; i < N; i++) {
    b[i] = i * 3 % 17;
    idx[i] = (i * 7) % 16;
  }
}

static void scale(long f) {
  for (int i = 0; i < N; i++)
    a[i] = b[i] * f + 1;
}

static long total(void) {
  long s = 0;
  for (int i = 0; i < N; i++)
    s += a[i];
  return s;
}

static void histogram(void) {
  /* The 1000 iterations share 16 bins: i == 0 and i == 16 both add to hist[0], so concurrent
     updates of a bin must be kept apart. */
  for (int i = 0; i < N; i++)
    hist[idx[i]] += b[i];
}

static void stencil(void) {
  for (int y = 1; y < 63; y++)
    for (int x = 0; x < 64; x++)
      grid[y][x] = y * x + b[x];
}

int main(void) {
  fill();
  scale(3);
  histogram();
  stencil();
  long h = 0;
  for (int k = 0; k < 16; k++)
    h = h * 31 + hist[k];
  printf("%ld %ld %ld\n", total(), h, grid[10][20]);
  return 0;
}
