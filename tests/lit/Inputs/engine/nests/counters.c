/* Stores through running counters: k is 2 * (i + 1) at its store, while m depends on the data. */
void pack(const double *a, double *b, double *c, int n) {
  int k = 0, m = 0;
  for (int i = 0; i < n; i++) {
    k += 2;
    b[k] = a[i];
    if (a[i] > 0) {
      m++;
      c[m] = a[i];
    }
  }
}
