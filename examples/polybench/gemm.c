/* Matrix products: C = alpha*A*B + beta*C, then D = C*B (two-matrix chain). */
#include <stdio.h>

#define N 96

/* The entries stay small whole numbers, so the sums are exact in double and do not depend on the
   order of additions. */
static double A[N][N], B[N][N], C[N][N], D[N][N];

static void init(void) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) {
      A[i][j] = (double)((i * j + 1) % 7);
      B[i][j] = (double)((i + 2 * j) % 5);
      C[i][j] = (double)((i * 3 + j) % 4);
      /* chain() adds onto D, so D has to start at zero. */
      D[i][j] = 0.0;
    }
}

static void gemm(double alpha, double beta) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) {
      double acc = 0.0;
      for (int k = 0; k < N; k++)
        acc += A[i][k] * B[k][j];
      /* The old C[i][j] is read only here, after the inner loop has finished with A and B. */
      C[i][j] = alpha * acc + beta * C[i][j];
    }
}

static void chain(void) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      for (int k = 0; k < N; k++)
        D[i][j] += C[i][k] * B[k][j];
}

int main(void) {
  init();
  /* chain() multiplies the C that this call leaves behind, so the order matters. */
  gemm(2.0, 3.0);
  chain();
  double sum = 0.0;
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      sum += D[i][j] * (double)((i + j) % 3);
  printf("gemm %.17g %.17g\n", sum, D[N - 1][N - 2]);
  return 0;
}
