/* Loops that pair statements, some needing earlier iterations and some not, so that each poses its
   own question of whether the body can be split into separate loops. */
void kernels(double *a, double *b, double *c, double *d, const int *k, int n) {
  double s = 1;
  for (int i = 1; i < n; i++) {
    a[i] = a[i-1] + b[i];
    c[i] = b[i] * d[i];
  }
  for (int i = 1; i < n; i++) {
    double t = b[i] * d[i];
    a[i] = a[i-1] + t;
  }
  for (int i = 1; i < n; i++) {
    c[i] = a[i-1] * 2;
    a[i] = c[i] + b[i];
  }
  for (int i = 0; i < n; i++) {
    a[i] = b[i] + 1;
    c[i] = b[i] * d[i];
  }
  for (int i = 0; i < n; i++) {
    a[k[i]] += b[i];
    c[i] = b[i] * d[i];
  }
  for (int i = 0; i < n; i++) {
    s = s * b[i] + c[i];
    d[i] = b[i] * b[i];
  }
  for (int i = 1; i < n; i++) {
    c[i] = 0;
    a[i] = a[i-1] + b[i];
  }
  for (int i = 1; i < n; i++) {
    a[i] = a[i-1] + b[i];
    if (a[i] > 1)
      break;
    c[i] = b[i] * d[i];
  }
  d[0] = s;
}

/* Two recurrences: the first in the body blocks, whatever the order of the
   variables in memory. */
void order(double *a, double *b, double *c, const double *x, int n) {
  /* a and b each need their own previous element, but neither reads the other; c needs only x. */
  for (int i = 1; i < n; i++) {
    b[i] = b[i - 1] + x[i];
    a[i] = a[i - 1] * x[i];
    c[i] = x[i] + 1.0;
  }
}
