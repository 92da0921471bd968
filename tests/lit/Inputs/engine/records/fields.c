/* Reads a struct of four doubles passed by value, and scales an array in offloaded loops that map
   a local struct copy, whole or by member. */
struct body { double x, y, z, m; };

double weight(struct body b, double g) { return g * b.m; }

double norm(struct body b) { return b.x * b.x + b.y * b.y + b.z * b.z + b.m; }

void scale(const struct body *b, double *v, int n) {
  struct body c = *b;
#pragma omp target teams distribute parallel for map(to: c) map(tofrom: v[0:n])
  for (int i = 0; i < n; i++)
    v[i] *= c.m;
#pragma omp target teams distribute parallel for map(to: c.x, c.y) map(tofrom: v[0:n])
  for (int i = 0; i < n; i++)
    v[i] *= c.x + c.y;
}
