/* Doubles each element in place through a call to twice. */
double twice(double x) {
  return 2.0 * x;
}

void scale(int n, double *a) {
  for (int i = 0; i < n; i++)
    a[i] = twice(a[i]);
}
