/* Adds elements in index order, starting from 0.0, the result for none. */
double total(int n, const double *a) {
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += a[i];
  return s;
}
