// compile: gcc -c -fopenmp ZQR006.c
void scale(int n, double *a, double f) {
  #pragma omp parallel for default(none) shared(a, n) firstprivate(f)
  for (int i = 0; i < n; i++)
    a[i] = f * a[i];
}
