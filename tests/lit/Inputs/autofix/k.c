/*
 * A fill, a sum and a recurrence: b[i] needs b[i - 1], and b[0] stays zero.
 */
#include <stdio.h>
#define N 1000
double a[N], b[N];
int main(void) {
  for (int i = 0; i < N; i++)
    a[i] = 2.0 * i + 1.0;
  double s = 0.0;
  for (int i = 0; i < N; i++)
    s += a[i] * 0.5;
  for (int i = 1; i < N; i++)
    b[i] = b[i - 1] + a[i];
  printf("%.17g %.17g\n", s, b[N - 1]);
  return 0;
}
