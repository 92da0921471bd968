/* Sums n doubles through pointer arithmetic; no elements give 0.0. */
double total(int n, const double *p) {
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += *(p + i);
  return s;
}
