/* Adds an elementwise product to doubled x values picked through col. */
void spmv(int n, double *y, const double *x, const double *v, const double *w,
          const int *col) {
  for (int i = 0; i < n; i++)
    y[i] = v[i] * w[i] + x[col[i]] * 2.0;
}
