double sum(const double *values, int count) {
  double total = 0.0;
  for (int i = 0; i < count; ++i)
    total = 0.5 * total + values[i];
  return total;
}
