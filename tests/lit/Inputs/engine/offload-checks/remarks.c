/* Loops with strided, conditional, indirect and triangular accesses beside plain ones. */
void strided(double *a, const double *b, int n) {
  for (int i = 0; i < n; i++)
    a[i] = b[2 * i];
  for (int i = 0; i < n; i++)
    a[i] = b[i];
}

void clip(double *a, int n) {
  for (int i = 0; i < n; i++)
    if (a[i] < 0)
      a[i] = 0;
}

void gather(double *a, const double *b, const int *k, int n) {
  for (int i = 0; i < n; i++)
    a[i] = b[k[i]];
}

void lower(double *a, int n) {
  /* The inner loop shrinks as i grows: n == 4 gives 3, 2, 1 and 0 iterations, so equal shares of i
     are unequal work. */
  for (int i = 0; i < n; i++)
    for (int j = i + 1; j < n; j++)
      a[i * n + j] = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < 8; j++)
      a[i * 8 + j] = 1;
}
