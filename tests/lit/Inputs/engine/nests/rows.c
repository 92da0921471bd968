/* Writes an n by n array through a pointer to each row, so row[j] is a[i * n + j]. */
void scale(double *a, const double *b, int n) {
  for (int i = 0; i < n; i++) {
    double *row = &a[i * n];
    for (int j = 0; j < n; j++)
      row[j] = 2 * b[j];
  }
}

void shift(double *a, int n) {
  for (int i = 0; i < n; i++) {
    double *row = &a[i * n];
    /* a[j - 1] lies in row 0 whatever i is; the i == 0 pass rewrites that row and later passes
       read the result. */
    for (int j = 1; j < n; j++)
      row[j] = a[j - 1];
  }
}
