#include <stdio.h>

// Tests written in parentheses, which OpenMP takes only without them.
static void copy(long *t, const long *s, int n) {
  int ii;
  for (ii = 0; (ii < n); ii++)
    t[ii] = s[ii];
  for (ii = 0; ((ii < n)) ; ii++)
    t[ii] += s[ii];
}

int main(void) {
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
