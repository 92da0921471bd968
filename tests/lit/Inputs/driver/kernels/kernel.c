/* Three kernels: an elementwise update, a sum, and a recurrence in which a[i] needs a[i - 1]. */
void saxpy(int n, float a, float *restrict x, float *restrict y) {
  for (int i = 0; i < n; i++)
    y[i] = a * x[i] + y[i];
}

float dot(int n, const float *x, const float *y) {
  float s = 0;
  for (int i = 0; i < n; i++)
    s += x[i] * y[i];
  return s;
}

void shift(int n, float *a) {
  for (int i = 1; i < n; i++)
    a[i] = a[i - 1] + 1.0f;
}
