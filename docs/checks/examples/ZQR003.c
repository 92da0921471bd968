/* Returns twice the argument and touches no state outside the call. */
double twice(double x) {
  return 2.0 * x;
}
