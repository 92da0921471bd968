/* Reductions: a dot product, a maximum, column sums, and a prefix sum,
   which depends on the previous iteration and must stay sequential. */
#include <stdio.h>

#define N 200000
#define M 300

/* Static storage keeps these arrays, 1.6 MB each with 8-byte doubles, off the stack. */
static double x[N], y[N], prefix[N];
static double m[M][M], colsum[M];

static void init(void) {
  for (int i = 0; i < N; i++) {
    x[i] = (double)(i % 13);
    y[i] = (double)((i * 7) % 17);
  }
  for (int i = 0; i < M; i++)
    for (int j = 0; j < M; j++)
      m[i][j] = (double)((i ^ j) % 10);
}

static double dot(void) {
  double s = 0.0;
  for (int i = 0; i < N; i++)
    s += x[i] * y[i];
  return s;
}

static double largest(void) {
  /* Zero is a valid start because no product is negative: x holds 0 to 12 and y 0 to 16. */
  double best = 0.0;
  for (int i = 0; i < N; i++)
    best = best > x[i] * y[i] ? best : x[i] * y[i];
  return best;
}

static void columns(void) {
  for (int j = 0; j < M; j++) {
    double s = 0.0;
    for (int i = 0; i < M; i++)
      s += m[i][j];
    colsum[j] = s;
  }
}

static void scan(void) {
  prefix[0] = x[0];
  /* Starts at 1 because each step reads the element before it, and prefix[0] is set above. */
  for (int i = 1; i < N; i++)
    prefix[i] = prefix[i - 1] + x[i];
}

int main(void) {
  init();
  double d = dot();
  double b = largest();
  columns();
  scan();
  double c = 0.0;
  for (int j = 0; j < M; j++)
    c += colsum[j] * (double)(j % 4);
  printf("reductions %.17g %.17g %.17g %.17g\n", d, b, c, prefix[N - 1]);
  return 0;
}
