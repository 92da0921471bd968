/*
 * An elementwise loop, a sum, an indirect update, a nest and a recurrence.
 */
#include <math.h>
void scale(int n, double *a, const double *b) {
  for (int i = 0; i < n; i++)
    a[i] = b[i] * 2;
}
double sum(int n, const double *a) {
  double s = 0;
  for (int i = 0; i < n; i++)
    s += a[i];
  return s;
}
void sparse(int n, double *a, const int *idx, double x) {
  /* Repeated values in idx make several iterations update the same element. */
  for (int i = 0; i < n; i++)
    a[idx[i]] += x;
}
void matrix(double a[100][200]) {
  /* With i inside, each step skips a row of 200 doubles. */
  for (int j = 0; j < 200; j++)
    for (int i = 0; i < 100; i++)
      a[i][j] = a[i][j] + 1.0;
}
void rec(int n, double *a) {
  for (int i = 1; i < n; i++)
    a[i] = a[i-1] + 1.0;
}
