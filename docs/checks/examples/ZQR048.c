/* Multiplies before adding: a = 2, x = 3, y = 4 gives 10. */
double axpy(double a, double x, double y) {
  return a * x + y;
}
