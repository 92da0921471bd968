// Dense linear algebra kernels.
#include <stdio.h>

#define N 24
#define M 20

// Adds to what C already holds. Each C[i][j] gathers its whole sum in the innermost loop, so
// different i or j never touch the same element.
static void gemm_ijk(int n, int m, double C[N][M], double A[N][N], double B[N][M]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++)
      for (int k = 0; k < n; k++)
        C[i][j] += A[i][k] * B[k][j];
}

// The same product with k outermost: every step of k updates all of C again, so only the i and j
// loops have independent iterations.
static void gemm_kij(int n, int m, double C[N][M], double A[N][N], double B[N][M]) {
  for (int k = 0; k < n; k++)
    for (int i = 0; i < n; i++)
      for (int j = 0; j < m; j++)
        C[i][j] += A[i][k] * B[k][j];
}

static void gemv(int n, double *y, double A[N][N], const double *x) {
  for (int i = 0; i < n; i++) {
    double s = 0.0;
    for (int j = 0; j < n; j++)
      s += A[i][j] * x[j];
    y[i] = s;
  }
}

// Each i adds to every y[j], so y must start at zero for a plain product; y2 does, being static.
static void gemv_t(int n, double *y, double A[N][N], const double *x) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      y[j] += A[i][j] * x[i];
}

static double dot(int n, const double *x, const double *y) {
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += x[i] * y[i];
  return s;
}

static void axpy(int n, double a, double *y, const double *x) {
  for (int i = 0; i < n; i++)
    y[i] = y[i] + a * x[i];
}

static void transpose(int n, double T[N][N], double A[N][N]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      T[j][i] = A[i][j];
}

// Row i needs every x[j] with j < i, so rows must be solved in increasing order. The diagonal of L
// must not be zero.
static void forward_subst(int n, double *x, double L[N][N], const double *b) {
  for (int i = 0; i < n; i++) {
    double s = b[i];
    for (int j = 0; j < i; j++)
      s -= L[i][j] * x[j];
    x[i] = s / L[i][i];
  }
}

// Factors in place without pivoting: multipliers end up below the diagonal, the upper factor on
// and above it. Column k must be divided by the pivot before the trailing block uses it.
static void lu(int n, double A[N][N]) {
  for (int k = 0; k < n; k++) {
    for (int i = k + 1; i < n; i++)
      A[i][k] = A[i][k] / A[k][k];
    for (int i = k + 1; i < n; i++)
      for (int j = k + 1; j < n; j++)
        A[i][j] -= A[i][k] * A[k][j];
  }
}

// B points to a whole matrix. Each t adds to every element of it, so the sums are carried by the
// outermost loop.
static void syrk_ptr(int n, double (*B)[N][N], double A[N][N]) {
  for (int t = 0; t < n; t++)
    for (int r = 0; r < n; r++)
      for (int s = 0; s < n; s++)
        (*B)[r][s] += A[r][t] * A[s][t];
}

// Computes the upper half and mirrors it, so the pair (i, j) writes both cov[i][j] and cov[j][i].
// No means are subtracted.
static void covariance(int n, int m, double cov[N][N], double D[N][N]) {
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) {
      double s = 0.0;
      for (int k = 0; k < m; k++)
        s += D[k][i] * D[k][j];
      cov[i][j] = s;
      cov[j][i] = s;
    }
}

// Writes strictly below the diagonal, from the mirrored element of B.
static void lower_copy(int n, double A[N][N], double B[N][N]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < i; j++)
      A[i][j] = B[j][i];
}

static double A[N][N], B[N][M], C[N][M], C2[N][M], T[N][N], L[N][N], S[N][N], LU[N][N];
static double x[N], y[N], y2[N], z[N], w[N];

int main(void) {
  for (int i = 0; i < N; i++) {
    x[i] = 1.0 + (i % 7) * 0.25;
    y[i] = 0.5 * i;
    for (int j = 0; j < N; j++) {
      A[i][j] = ((i * 13 + j * 7) % 11) * 0.1 - 0.4;
      L[i][j] = j < i ? 0.01 * (i + j) : (i == j ? 2.0 + i : 0.0);
      // The diagonal of 25 outweighs the rest of its row, which keeps the pivots away from zero.
      LU[i][j] = i == j ? N + 1.0 : 1.0 / (1.0 + i + j);
      S[i][j] = 0.0;
    }
    for (int j = 0; j < M; j++) {
      B[i][j] = ((i + 3 * j) % 5) * 0.3;
      // Equal starting values let the two loop orders be compared in the output.
      C[i][j] = C2[i][j] = 0.01 * j;
    }
  }
  gemm_ijk(N, M, C, A, B);
  gemm_kij(N, M, C2, A, B);
  gemv(N, z, A, x);
  gemv_t(N, y2, A, x);
  double d = dot(N, x, z);
  axpy(N, 0.5, y, x);
  transpose(N, T, A);
  forward_subst(N, w, L, x);
  lu(N, LU);
  syrk_ptr(N, &S, A);
  // Overwrites all of T, so the values printed for T are these products.
  covariance(N, N, T, A);
  // Replaces the lower part of L, so it has to follow forward_subst.
  lower_copy(N, L, A);
  printf("dot %.12e\n", d);
  for (int i = 0; i < N; i++) {
    printf("%.12e %.12e %.12e %.12e %.12e\n", y[i], y2[i], z[i], w[i], x[i]);
    for (int j = 0; j < M; j++)
      printf("%.12e %.12e\n", C[i][j], C2[i][j]);
    for (int j = 0; j < N; j++)
      printf("%.12e %.12e %.12e %.12e\n", T[i][j], LU[i][j], S[i][j], L[i][j]);
  }
  return 0;
}
