/* Doubles n elements in place; an n of zero changes nothing. */
void scale(int n, double *a) {
  for (int i = 0; i < n; i++)
    a[i] = 2.0 * a[i];
}
