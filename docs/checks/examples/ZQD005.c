// compile: gcc -c -fopenmp ZQD005.c
void shift(int n, double *a, const double *b) {
  #pragma omp target teams distribute parallel for map(from: a[0:n]) map(to: b[0:n])
  for (int i = 0; i < n; i++)
    a[i] = b[i + 1];
}
