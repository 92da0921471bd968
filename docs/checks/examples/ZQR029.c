/* Spreads b over a's even indices: b[3] lands in a[6]. */
void pack(int n, double *a, const double *b) {
  int k = 0;
  for (int i = 0; i < n; i++) {
    a[k] = b[i];
    k = k + 2;
  }
}
