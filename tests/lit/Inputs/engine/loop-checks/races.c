// OpenMP loops with classic defects, each followed by its corrected form.
double dot(const double *x, const double *y, int n) {
  double s = 0;
#pragma omp parallel for
  for (int i = 0; i < n; i++)
    s += x[i] * y[i];
#pragma omp parallel for reduction(+:s)
  // Each thread adds into its own copy of s, which starts at zero; the copies are then added to
  // the value s held before the loop.
  for (int i = 0; i < n; i++)
    s += x[i] * y[i];
  return s;
}

double smooth(double *y, const double *x, int n) {
  double t, last = 0;
#pragma omp parallel for
  for (int i = 0; i < n; i++) {
    t = 0.5 * x[i];
    y[i] = t * t;
  }
#pragma omp parallel for private(last)
  for (int i = 0; i < n; i++) {
    // A private copy starts without a value, so it must be assigned before the next line reads it.
    last = 0.5 * x[i];
    y[i] = last * last;
  }
  return last;
}

void offload(double *b, const double *a, int n) {
#pragma omp target teams distribute parallel for map(to: a) map(from: b[0:n])
  for (int i = 0; i < n; i++)
    b[i] = a[i] + a[i + 1];
#pragma omp target teams distribute parallel for map(to: a[0:n]) map(from: b[0:n])
  for (int i = 0; i < n; i++)
    b[i] = a[i] + a[i + 1];
#pragma omp target teams distribute parallel for map(to: a[0:n+1]) map(from: b[0:n])
  // At i == n - 1 the loop reads a[n], hence the length n + 1: with n == 4, a[0] to a[4] are
  // mapped. b can be mapped from alone because the loop sets all n elements.
  for (int i = 0; i < n; i++)
    b[i] = a[i] + a[i + 1];
}
