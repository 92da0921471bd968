// compile: gcc -c -fopenmp ZQD011.c
double last(int n, double *a) {
  double t = 0.0;
  #pragma omp parallel for private(t)
  for (int i = 0; i < n; i++) {
    t = a[i] * 2.0;
    a[i] = t;
  }
  return t;
}
