/* Array kernels: a 1-D stencil, a matrix product and reductions through
   macros that expand their argument twice. */
#define SQR(x) ((x) * (x))
#define MAX(a, b) ((a) > (b) ? (a) : (b))

double total;

void stencil(int n, const double *in, double *out) {
  for (int i = 1; i < n - 1; i++)
    out[i] = 0.25 * in[i - 1] + 0.5 * in[i] + 0.25 * in[i + 1];
}

void matmul(int n, double a[n][n], double b[n][n], double c[n][n]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      double s = 0.0;
      for (int k = 0; k < n; k++)
        s += a[i][k] * b[k][j];
      c[i][j] = s;
    }
}

double norm2(int n, const double *x) {
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += SQR(x[i]);
  return s;
}

void accumulate(int n, const double *x) {
  for (int i = 0; i < n; i++)
    total = MAX(total, x[i] * x[i]);
}
