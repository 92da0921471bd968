// compile: gcc -c -fopenmp ZQD009.c
void offset(int n, double *a) {
  double base = 1.0;
  #pragma omp parallel for private(base)
  for (int i = 0; i < n; i++)
    a[i] = a[i] + base;
}
