/* Loops whose directives _Pragma operators give: written in the code, in
   a macro of a header taking the clauses as arguments, and an atomic
   update through a macro, which protects the sum. */
#include "operators.h"

void recurrence(double *a, int n) {
  _Pragma("omp parallel for")
  for (int i = 1; i < n; i++)
    a[i] = a[i - 1] + 1.0;
}

void uninitialised(double *a, const double *b, int n) {
  double t = 0.0;
  OMP_FOR(private(t))
  for (int i = 0; i < n; i++) {
    a[i] = t;
    t = b[i];
  }
}

double protected_sum(const double *b, int n) {
  double s = 0.0;
  OMP_FOR(shared(s))
  for (int i = 0; i < n; i++) {
    ATOMIC
    s += b[i];
  }
  return s;
}
