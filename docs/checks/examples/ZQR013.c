// compile: gcc -c -fopenmp ZQR013.c
void scale(int n, double *a, double *b) {
  #pragma omp target teams distribute parallel for map(tofrom: a[0:n]) map(to: b[0:n])
  for (int i = 0; i < n; i++)
    a[i] = 2.0 * a[i];
}
