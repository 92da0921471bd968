/* Stencils: Jacobi 2-D sweeps between two grids, and a 1-D Gauss-Seidel
   sweep whose loop carries a dependence from one iteration to the next. */
#include <stdio.h>

#define N 120
#define STEPS 20

static double a[N][N], b[N][N], line[N * N];

static void init(void) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) {
      a[i][j] = (double)((i * 5 + j * 3) % 11);
      b[i][j] = 0.0;
      line[i * N + j] = (double)((i + j) % 9);
    }
}

static void jacobi(void) {
  for (int t = 0; t < STEPS; t++) {
    for (int i = 1; i < N - 1; i++)
      for (int j = 1; j < N - 1; j++)
        b[i][j] = 0.25 * (a[i - 1][j] + a[i + 1][j] + a[i][j - 1] + a[i][j + 1]);
    for (int i = 1; i < N - 1; i++)
      for (int j = 1; j < N - 1; j++)
        a[i][j] = b[i][j];
  }
}

static void seidel(void) {
  for (int i = 1; i < N * N; i++)
    line[i] = 0.5 * (line[i - 1] + line[i]);
}

int main(void) {
  init();
  jacobi();
  seidel();
  double sum = 0.0;
  for (int i = 0; i < N; i++)
    sum += a[i][i] + a[i][N - 1 - i];
  printf("stencils %.17g %.17g %.17g\n", sum, a[N / 2][N / 3], line[N * N - 1]);
  return 0;
}
