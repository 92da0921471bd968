// Loops whose AutoFixes must copy, size and stack their directives right.
#include <stdio.h>

#define N 30

static double in[N][N], out[N][N], y[N], a[N][N];

// A stencil writes only the inner points: the borders of out must come
// back from the device unchanged.
static void stencil(int n) {
  for (int i = 1; i < n - 1; i++)
    for (int j = 1; j < n - 1; j++)
      out[i][j] = 0.25 * (in[i - 1][j] + in[i + 1][j] + in[i][j - 1] + in[i][j + 1]);
}

// A reduction over an array section.
static void colsum(int n) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      y[j] += a[i][j];
}

static double dot(int n) {
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += y[i] * y[i];
  return s;
}

static void scale(int n) {
  for (int i = 0; i < n; i++)
    y[i] = 0.5 * y[i];
}

// A histogram through a pointer parameter: the length of h is unknown, so
// an offloaded loop cannot map it.
static void histogram(int n, int *h, const int *bin) {
  for (int i = 0; i < n; i++)
    h[bin[i]] += 1;
}

// Every other element through a pointer: the analysis finds no section.
static void shift_even(int n, double *v) {
  for (int i = 0; i < n - 1; i += 2)
    v[i] = v[i + 1];
}

int main(void) {
  int hist[4] = {0}, bins[N];
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) {
      in[i][j] = (i * 7 + j * 3) % 11;
      out[i][j] = -1.0;
      a[i][j] = (i + 2 * j) % 5;
      bins[i] = i % 4;
    }
  stencil(N);
  colsum(N);
  scale(N);
  histogram(N, hist, bins);
  shift_even(N, y);
  double s = dot(N);
  printf("%.6f %.6f %.6f %.6f %d\n", out[0][0], out[N - 1][3], out[5][5], s, hist[1]);
  return 0;
}
