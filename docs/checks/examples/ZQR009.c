// compile: gcc -c -fopenmp ZQR009.c
void scale(int n, double *a) {
  #pragma omp target parallel for map(tofrom: a[0:n])
  for (int i = 0; i < n; i++)
    a[i] = 2.0 * a[i];
}
