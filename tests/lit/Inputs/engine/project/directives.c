// Zeroes arrays with and without an OpenMP directive, followed by suppression markers, one of them
// inside a string literal rather than a comment.
void zero(int n, double *a) {
#pragma omp parallel for
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      a[i * n + j] = 0;
}

void plain(int n, double *a) {
  for (int i = 0; i < n; i++)
    a[i] = 0;
}

/* talvo-suppress ZQR050, zqr045 */
// talvo-unsuppress RMK010
const char *text = "// talvo-suppress ZQR001";
