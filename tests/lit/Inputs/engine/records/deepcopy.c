/* Offloads loops over a struct with a pointer v and an inline array w: copying the struct takes
   along w's elements but only v's address. */
struct vec { int n; double *v; double w[64]; };

void scale(struct vec s, double a) {
#pragma omp target teams distribute parallel for map(tofrom: s)
  for (int i = 0; i < s.n; i++)
    s.v[i] = a * s.v[i];
}

void fill(struct vec s) {
#pragma acc parallel loop copyin(s)
  for (int i = 0; i < s.n; i++)
    s.w[i] = s.n;
}
