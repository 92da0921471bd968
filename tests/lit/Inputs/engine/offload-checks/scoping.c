/* Parallel loops that differ in how their clauses scope the scalars. Under default(none), a, b, f
   and n must each be listed in a clause, or the code does not compile. */
double dot(const double *x, const double *y, int n) {
  double s = 0;
#pragma omp parallel for reduction(+:s)
  for (int i = 0; i < n; i++)
    s += x[i] * y[i];
  return s;
}

void scale(double *a, const double *b, double f, int n) {
#pragma omp parallel for default(none) shared(a, b) firstprivate(f, n)
  for (int i = 0; i < n; i++)
    a[i] = f * b[i];
}

void scaled(double *a, const double *b, double f, int n) {
#pragma omp parallel for default(none) shared(a, b, f, n)
  /* f and n are only read in the loop, so the threads can share them. */
  for (int i = 0; i < n; i++)
    a[i] = f * b[i];
}

void shift(double *a, double f, int n) {
#pragma omp parallel for default(none) shared(a, n) firstprivate(f)
  for (int i = 0; i < n; i++) {
    f = f * 0.5;
    a[i] = f;
  }
}
