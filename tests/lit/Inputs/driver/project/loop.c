/* One function with one loop. */
void scale(int n, double *restrict a, double f) {
  for (int i = 0; i < n; i++)
    a[i] = a[i] * f;
}
