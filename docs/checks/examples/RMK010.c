/* Packs b's even-indexed elements into a, reading up to b[2n-2]. */
void evens(int n, double *a, const double *b) {
  for (int i = 0; i < n; i++)
    a[i] = b[2 * i];
}
