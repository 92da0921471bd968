/* Divides left to right: 12, 3 and 2 give 4, then 2. */
double ratio(double a, double b, double c) {
  return a / b / c;
}
