/*
 * Fills b and x, runs three loop nests and prints values taken from their results, so a loop order
 * that alters a result shows in the output. init must run first because the nests read b and x,
 * and carried works on the a that scale leaves.
 */
#include <stdio.h>
#define N 40

static double a[N][N], b[N][N], x[N], y[N];

static void init(void) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      b[i][j] = (double)((i * 7 + j * 3) % 11) / 4.0;
  for (int i = 0; i < N; i++)
    x[i] = i * 0.25;
}

static void scale(void) {
  for (int j = 0; j < N; j++)
    for (int i = 0; i < N; i++)
      a[i][j] = b[i][j] * 2.0 + (double)j;
}

static void transposed_product(void) {
  for (int i = 0; i < N; i++) {
    for (int j = 0; j < N; j++) {
      y[i] += b[j][i] * x[j];
    }
  }
}

static void carried(void) {
  /* a[0][2] needs the a[1][1] written at j == 1. With i outermost, row 0 would run before row 1
     and read the old value. */
  for (int j = 1; j < N; j++)
    for (int i = 0; i < N - 1; i++)
      a[i][j] = a[i + 1][j - 1] * 0.5 + 1.0;
}

int main(void) {
  init();
  scale();
  transposed_product();
  carried();
  double s = 0.0;
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      s += a[i][j] * (i + 1);
  printf("%.17g %.17g %.17g %.17g\n", s, y[3], y[N - 1], a[5][7]);
  return 0;
}
