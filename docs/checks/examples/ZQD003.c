// compile: gcc -c -fopenmp ZQD003.c
void scale(int n, double *a) {
  #pragma omp target teams distribute parallel for map(tofrom: a)
  for (int i = 0; i < n; i++)
    a[i] = 2.0 * a[i];
}
