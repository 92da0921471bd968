/* Sets each element to 0.0 or 1.0; mode never changes meanwhile. */
void update(int n, double *a, int mode) {
  for (int i = 0; i < n; i++) {
    if (mode == 1)
      a[i] = 0.0;
    else
      a[i] = 1.0;
  }
}
