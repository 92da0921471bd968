// compile: gcc -c -fopenmp ZQD002.c
double total(int n, const double *a) {
  double s = 0.0;
  #pragma omp parallel for shared(s)
  for (int i = 0; i < n; i++)
    s += a[i];
  return s;
}
