// compile: gcc -c -fopenmp ZQD006.c
struct vec { int n; double *v; };

void scale(int n, double *a) {
  struct vec s;
  s.n = n;
  s.v = a;
  #pragma omp target teams distribute parallel for map(tofrom: s)
  for (int i = 0; i < n; i++)
    s.v[i] = 2.0 * s.v[i];
}
