// compile: gcc -c -fopenmp ZQD010.c
void square(int n, double *a) {
  double t;
  #pragma omp parallel for shared(t)
  for (int i = 0; i < n; i++) {
    t = a[i];
    a[i] = t * t;
  }
}
