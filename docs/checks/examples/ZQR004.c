// compile: gcc -c -fopenmp ZQR004.c
void scale(int n, double *a, double f) {
  #pragma omp parallel for
  for (int i = 0; i < n; i++)
    a[i] = f * a[i];
}
