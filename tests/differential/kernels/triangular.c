/*
 * Runs triangular matrix kernels in place and folds their results into one printed sum. The
 * factorizations overwrite their input, so the order of calls in main decides what each kernel
 * reads.
 */
#include <math.h>
#include <stdio.h>

#define N 40

static double A[N][N], B[N][N], L[N][N], x[N], b[N];

/* Reads and writes only the lower triangle; the upper one keeps its input. Row i uses finished
   rows above it, and the value under the root must be positive. */
static void cholesky(double a[N][N]) {
  for (int i = 0; i < N; i++) {
    for (int j = 0; j < i; j++) {
      for (int k = 0; k < j; k++)
        a[i][j] -= a[i][k] * a[j][k];
      a[i][j] /= a[j][j];
    }
    for (int k = 0; k < i; k++)
      a[i][i] -= a[i][k] * a[i][k];
    a[i][i] = sqrt(a[i][i]);
  }
}

/* Leaves multipliers below the diagonal and the upper factor on and above it. */
static void lu(double a[N][N]) {
  for (int i = 0; i < N; i++) {
    for (int j = 0; j < i; j++) {
      for (int k = 0; k < j; k++)
        a[i][j] -= a[i][k] * a[k][j];
      a[i][j] /= a[j][j];
    }
    for (int j = i; j < N; j++)
      for (int k = 0; k < i; k++)
        a[i][j] -= a[i][k] * a[k][j];
  }
}

static void trisolv(double l[N][N], double v[N], const double r[N]) {
  for (int i = 0; i < N; i++) {
    v[i] = r[i];
    for (int j = 0; j < i; j++)
      v[i] -= l[i][j] * v[j];
    v[i] = v[i] / l[i][i];
  }
}

/* Row i reads rows below it, which still hold their old values because i increases. */
static void trmm(double alpha, double a[N][N], double c[N][N]) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++) {
      for (int k = i + 1; k < N; k++)
        c[i][j] += a[k][i] * c[k][j];
      c[i][j] = alpha * c[i][j];
    }
}

/* The element it reduces into is read beside the update: no reduction. */
static void prefix_row(double a[N][N]) {
  /* The last step, k == i, adds half of the element's own running value: 3.0 becomes 4.5. */
  for (int i = 1; i < N; i++)
    for (int k = 0; k <= i; k++)
      a[i][i] += a[i][k] * 0.5;
}

int main(void) {
  for (int i = 0; i < N; i++) {
    b[i] = 1.0 + i;
    x[i] = 0.0;
    for (int j = 0; j < N; j++) {
      A[i][j] = (i == j ? N : 0.0) + 1.0 / (1.0 + i + j);
      B[i][j] = (double)((i * j) % 7) / N;
      L[i][j] = j <= i ? 1.0 + (double)((i + j) % 5) / N : 0.0;
    }
  }
  cholesky(A);
  trisolv(L, x, b);
  trmm(1.5, L, B);
  /* Comes after trisolv and trmm, which need the unfactored L. */
  lu(L);
  prefix_row(B);
  double s = 0.0;
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      s += A[i][j] + B[i][j] + L[i][j];
  for (int i = 0; i < N; i++)
    s += x[i];
  printf("%.10e\n", s);
  return 0;
}
