/* Code that macros write more than once at one place: an argument that the
   macro uses twice, and a macro that writes two loops. */
#include <math.h>
#define SQ(x) ((x) * (x))
#define TWO_LOOPS(a, n) \
  for (int i = 0; i < n; i++) a[i] = pow(a[i], 2.0); \
  for (int j = 0; j < n; j++) a[j] = pow(a[j], 3.0)

void square(double *a, int n) {
  for (int i = 0; i < n; i++)
    a[i] = SQ(pow(a[i], 2.0));
}

void twice(double *a, int n) { TWO_LOOPS(a, n); }
