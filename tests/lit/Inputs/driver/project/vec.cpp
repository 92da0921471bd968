/*
 * Sums a vector with a range-based loop and doubles one by index.
 */
#include <vector>

double sum(const std::vector<double> &v) {
  double s = 0;
  for (double x : v)
    s += x;
  return s;
}

void twice(std::vector<double> &v) {
  for (unsigned i = 0; i < v.size(); i++)
    v[i] = 2 * v[i];
}
