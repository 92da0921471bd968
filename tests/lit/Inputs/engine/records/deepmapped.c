/* Maps the struct and, as a section of its own, the s.n elements that its pointer v leads to. */
struct vec { int n; double *v; };

void scale(struct vec s, double a) {
#pragma omp target teams distribute parallel for map(to: s, \
                                                     s.v[0:s.n])
  for (int i = 0; i < s.n; i++)
    s.v[i] = a * s.v[i];
}
