/* Matrix and array loops whose dependences sit at different levels: carried by the outer loop, by
   a reduction, or by none. */
#define N 64
void lu(int n, double A[N][N]) {
  for (int k = 0; k < n; k++) {
    /* The column is divided first because the update below reads the new A[i][k]. */
    for (int i = k + 1; i < n; i++)
      A[i][k] = A[i][k] / A[k][k];
    /* Starting at k + 1 means the update reads row k and column k but writes neither. */
    for (int i = k + 1; i < n; i++)
      for (int j = k + 1; j < n; j++)
        A[i][j] -= A[i][k] * A[k][j];
  }
}
void gemm(int n, double C[N][N], double A[N][N], double B[N][N]) {
  for (int k = 0; k < n; k++)
    for (int i = 0; i < n; i++)
      for (int j = 0; j < n; j++)
        C[i][j] += A[i][k] * B[k][j];
}
void gemv_t(int n, double *y, double A[N][N], const double *x) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      y[j] += A[i][j] * x[i];
}
void covariance(int n, double cov[N][N], double D[N][N]) {
  for (int i = 0; i < n; i++)
    for (int j = i; j < n; j++) {
      cov[i][j] = D[i][j] + D[j][i];
      /* Each pair i <= j writes its own two mirrored cells; on the diagonal both are the same
         cell. */
      cov[j][i] = cov[i][j];
    }
}
double fmin(double, double);
double extremes(int n, const double *a) {
  double m = a[0], l = a[0];
  for (int i = 1; i < n; i++) {
    if (a[i] > m)
      m = a[i];
    l = fmin(l, a[i]);
  }
  return m + l;
}
void even_from_odd(int n, double *a) {
  /* Writes hit even indices and reads odd ones: i == 2 sets a[2] from a[3], so no iteration feeds
     another. */
  for (int i = 0; i < n - 1; i += 2)
    a[i] = a[i + 1];
}
void blocks(int n, int *col) {
  /* As k stays below 3, no two iterations share an element: i == 1 covers 3 to 5, i == 2 covers 6
     to 8. */
  for (int i = 0; i < n; i++)
    for (int k = 0; k < 3; k++)
      col[i * 3 + k] = i + k;
}
