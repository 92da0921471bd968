/*
 * A method in a namespace that sums a 64 by 64 grid, and a histogram written as a while loop.
 */
namespace geometry {
struct Grid {
  double cells[64][64];
  double total() const {
    double t = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        t += cells[y][x];
    return t;
  }
};
} // namespace geometry

int histogram(int n, const int *v, int *bins) {
  int count = 0;
  int i = 0;
  while (i < n) {
    // Values from 0 up fold into eight bins: 13 lands in bin 5.
    bins[v[i] % 8] += 1;
    if (v[i] > 0)
      count++;
    i++;
  }
  return count;
}
