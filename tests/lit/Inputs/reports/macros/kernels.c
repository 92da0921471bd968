/* Loops whose conditions and arithmetic come from macros, as in code that
   configures its sizes and helpers with the preprocessor. */
#define LIMIT 64
#define EDGE (n - 2)
#define BOUND(m) ((m) - 1)
#define IN_RANGE(i) ((i) + 1 < EDGE)
#define SQR(x) x * x
#define SQUARE(x) ((x) * (x))

void clip(int n, double *a, const double *b) {
  for (int i = 0; i < n; i++) {
    if (i + 1 < LIMIT)
      a[i] = b[i] + 1.0;
  }
  for (int i = 0; i < n; i++) {
    if (i+1<EDGE)
      a[i] = b[i] + 2.0;
  }
  for (int i = 0; i < n; i++) {
    if (i + 1 < BOUND(n))
      a[i] = b[i] + 3.0;
  }
  for (int i = 0; i < n; i++) {
    if (IN_RANGE(i))
      a[i] = b[i] + 4.0;
  }
}

void accumulate(int n, double *c, const double *a, const double *b) {
  for (int i = 0; i < n; i++)
    c[i] = c[i] + SQR(b[i]) * a[i];
  for (int i = 0; i < n; i++)
    c[i] = SQUARE(b[i]) + c[i];
  for (int i = 0; i < n; i++)
    c[i] = c[i] + b[i] * a[i];
}
