/* Folds an array into a running value halved at each step: {4, 8} gives 2, then 5; no elements
   give 0.0. */
__attribute__((pure)) double sum(const double *values, int count) {
  double total = 0.0;
  for (int i = 0; i < count; ++i)
    total = (total + values[i]) * 0.5;
  return total;
}
