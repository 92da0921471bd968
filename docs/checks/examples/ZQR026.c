// compile: gcc -c -fopenmp ZQR026.c
double twice(double x) {
  return 2.0 * x;
}

void scale(int n, double *a) {
  #pragma omp target teams distribute parallel for map(tofrom: a[0:n])
  for (int i = 0; i < n; i++)
    a[i] = twice(a[i]);
}
