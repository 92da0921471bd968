// compile: gcc -c -fopenmp ZQD007.c
void prefix(int n, double *a) {
  #pragma omp parallel for shared(a)
  for (int i = 1; i < n; i++)
    a[i] = a[i - 1] + a[i];
}
