/* Feeds t to both a's running sum and b's independent products. */
void prefix(int n, double *a, double *b, const double *c) {
  double t;
  for (int i = 1; i < n; i++) {
    t = c[i] * 2.0;
    a[i] = a[i - 1] + t;
    b[i] = t * c[i];
  }
}
