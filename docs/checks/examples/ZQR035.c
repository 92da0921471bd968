/* Copies column zero into c, moving n doubles between reads. */
void column(int n, double a[n][n], double *c) {
  for (int j = 0; j < n; j++)
    c[j] = a[j][0];
}
