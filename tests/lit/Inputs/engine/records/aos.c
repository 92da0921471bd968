/* Sums over an array of structs, reading two members, then all four, then one from every second
   element. */
struct particle { double x, y, z, m; };

double centre(const struct particle *p, int n) {
  double s = 0;
  for (int i = 0; i < n; i++)
    s += p[i].x * p[i].m;
  for (int i = 0; i < n; i++)
    s += p[i].x + p[i].y + p[i].z + p[i].m;
  for (int i = 0; i < n; i += 2)
    s += p[i].x;
  return s;
}
