// compile: gcc -c -fopenmp ZQR015.c
void scale(int n, double *a) {
  #pragma omp target teams distribute parallel for map(tofrom: a[0:n+4])
  for (int i = 0; i < n; i++)
    a[i] = 2.0 * a[i];
}
