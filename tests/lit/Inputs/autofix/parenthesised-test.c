#include <stdio.h>

// Tests written in parentheses, which OpenMP takes only without them.
static void copy(long *t, const long *s, int n) {
  int ii;
  for (ii = 0; (ii < n); ii++)
    t[ii] = s[ii];
  for (ii = 0; ((ii < n)) ; ii++)
    t[ii] += s[ii];
}

// The start reads the counter, which no loop under a directive may do.
static double longest(int n, const double *w) {
  double wmax = w[n - 1];
  for (n = n - 2; n >= 0; n--)
    if (w[n] > wmax)
      wmax = w[n];
  return wmax;
}

// Four iterations do not pay for starting threads.
static void twice(double *v) {
  for (int ch = 0; ch < 4; ch++)
    v[ch] *= 2.0;
}

int main(void) {
  double w[4] = {3.0, 7.0, 1.0, 5.0};
  twice(w);
  printf("%g\n", longest(4, w));
  long a[100], b[100];
  for (int i = 0; i < 100; i++)
    b[i] = i;
  copy(a, b, 100);
  long s = 0;
  for (int i = 0; i < 100; i++)
    s += a[i];
  printf("%ld\n", s);
  return 0;
}
