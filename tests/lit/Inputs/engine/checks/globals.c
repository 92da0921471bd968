/*
 * clamp supplies the cell count that relax needs, so it runs first. relax updates grid in place,
 * each inner cell reading the left neighbour already updated in the same sweep.
 */
#include <stdio.h>

static double grid[64];
int cells;
const int limit = 64;

void relax(double w) {
  for (int i = 1; i < cells - 1; ++i)
    grid[i] = (1 - w) * grid[i] + w * 0.5 * (grid[i - 1] + grid[i + 1]);
}

int clamp(int n) {
  static int calls;
  calls++;
  fprintf(stderr, "%d\n", calls);
  return n < limit ? n : limit;
}

int main(void) {
  cells = clamp(32);
  relax(0.5);
  return 0;
}
