/* Carries a running sum through a, while b gets independent squares. */
void prefix(int n, double *a, double *b, const double *c) {
  for (int i = 1; i < n; i++) {
    a[i] = a[i - 1] + c[i];
    b[i] = c[i] * c[i];
  }
}
