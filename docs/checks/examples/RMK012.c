/* Replaces negative elements with zero; a NaN compares false and stays. */
void clip(int n, double *a) {
  for (int i = 0; i < n; i++)
    if (a[i] < 0.0)
      a[i] = 0.0;
}
