// compile: gcc -c -fopenmp ZQR005.c
void scale(int n, double *a, double f) {
  #pragma omp parallel for shared(a, n, f)
  for (int i = 0; i < n; i++)
    a[i] = f * a[i];
}
