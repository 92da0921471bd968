/* Doubles an n-by-n matrix stored flat; row i starts at i * n. */
void scale(int n, double *a) {
  for (int i = 0; i < n; i++) {
    double *row = &a[i * n];
    for (int j = 0; j < n; j++)
      row[j] = 2.0 * row[j];
  }
}
