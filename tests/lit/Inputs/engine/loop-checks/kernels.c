// Loops with and without loop-carried dependences, not annotated.
void kernels(double *y, const double *x, double *s, int *h, const int *k, int n) {
  for (int i = 0; i < n; i++)
    y[i] = 2.0 * x[i] + y[i];
  double t = 0;
  for (int i = 0; i < n; i++)
    t += x[i] * x[i];
  *s = t;
  for (int i = 0; i < n; i++)
    h[k[i]] += 1;
  for (int i = 1; i < n; i++)
    y[i] = y[i - 1] + x[i];
}
