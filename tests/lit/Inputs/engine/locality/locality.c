/* A transposition that steps through b a row at a time, and a gather whose x subscripts come from
   k. */
void transpose(double b[256][256], double a[256][256]) {
  for (int i = 0; i < 256; i++)
    for (int j = 0; j < 256; j++)
      b[j][i] = a[i][j];
}

void gather(double *y, const double *x, const double *z, const int *k, int n) {
  for (int i = 0; i < n; i++)
    y[i] = z[i] * x[k[i]] + z[i] * z[i];
}
