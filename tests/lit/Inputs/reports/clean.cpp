/*
 * Scales a vector in place and returns its new first element, or 0.0 when it is empty.
 */
#include <vector>

double scale(std::vector<double> &values, double factor) {
  for (double &value : values)
    value *= factor;
  return values.empty() ? 0.0 : values.front();
}
