/* Offloaded loops whose map clauses say which elements go to the device, come back, or both. In
   saxpy y is read and written, so it maps both ways, while x is only read and maps one way. */
void saxpy(float *y, const float *x, const float *unused, float a, int n) {
#pragma omp target parallel for map(to: x[0:n], unused[0:n]) map(tofrom: y[0:n])
  for (int i = 0; i < n; i++)
    y[i] = a * x[i] + y[i];
#pragma omp target teams distribute parallel for map(to: x[0:n]) map(tofrom: y[0:n])
  for (int i = 0; i < n; i++)
    y[i] = a * x[i] + y[i];
}

void interior(double *b, const double *a, int n) {
#pragma omp target teams distribute parallel for map(to: a[0:n]) map(from: b[0:n])
  /* Integer division cuts the range: n == 9 gives n / 2 == 4, so i runs from 1 to 3. */
  for (int i = 1; i < n / 2; i++)
    b[i] = a[i];
#pragma omp target teams distribute parallel for map(to: a[0:n+2]) map(from: b[0:n])
  /* Reads span a[0] to a[n]: with n == 4, the last iteration reads a[2] and a[4]. */
  for (int i = 1; i < n; i++)
    b[i] = a[i - 1] + a[i + 1];
#pragma omp target teams distribute parallel for map(to: a[0:n+4]) map(from: b[0:n])
  for (int i = 0; i < n; i++)
    b[i] = a[i];
}

void serial(double *b, int n) {
#pragma omp target map(tofrom: b[0:n])
  for (int i = 0; i < n; i++)
    b[i] = 2 * b[i];
#pragma acc parallel loop copy(b[0:n])
  /* copy brings b in before the loop and back after it, as tofrom does in OpenMP. */
  for (int i = 0; i < n; i++)
    b[i] = 2 * b[i];
}
