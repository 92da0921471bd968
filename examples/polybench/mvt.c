/* Matrix-vector products with a matrix and its transpose (x1 = A*y1,
   x2 = A^T*y2), and a column-major initialisation. */
#include <stdio.h>

#define N 200

static double A[N][N], x1[N], x2[N], y1[N], y2[N];

static void init(void) {
  for (int j = 0; j < N; j++)
    for (int i = 0; i < N; i++)
      A[i][j] = (double)((i * j + 3) % 17) / N;
  for (int i = 0; i < N; i++) {
    x1[i] = 0.0;
    x2[i] = 0.0;
    y1[i] = (double)(i % 5) / 3.0;
    y2[i] = (double)((i + 1) % 7) / 5.0;
  }
}

static void mvt(void) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      x1[i] = x1[i] + A[i][j] * y1[j];
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      x2[i] = x2[i] + A[j][i] * y2[j];
}

int main(void) {
  init();
  mvt();
  printf("mvt %.17g %.17g %.17g %.17g\n", x1[0], x1[N / 2], x2[7], x2[N - 1]);
  return 0;
}
