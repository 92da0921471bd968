/* Adds one to each x, stepping over y and z in memory. */
struct point { double x, y, z; };

void shift(int n, struct point *p) {
  for (int i = 0; i < n; i++)
    p[i].x = p[i].x + 1.0;
}
