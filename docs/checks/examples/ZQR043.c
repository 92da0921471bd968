/* Sums each column in t before storing it once in s. */
void colsum(double a[256][256], double *s) {
  for (int j = 0; j < 256; j++) {
    double t = 0.0;
    for (int i = 0; i < 256; i++)
      t += a[i][j];
    s[j] = t;
  }
}
