/* Sums x[0] to x[n - 1], in parallel where OpenMP is enabled. */
double sum(const double *x, int n) {
  double t = 0.0;
  int i;
#ifdef _OPENMP
#pragma omp parallel for reduction(+:t) private(i)
#endif
  for (i = 0; i < n; i++)
    t += x[i];
  return t;
}
