/* Loops whose bodies test the counter against an end, a parameter or another counter, or test a
   value that the loop leaves alone. */
void edges(int n, double *a, const double *b, int k, int mode) {
  for (int i = 0; i < n; i++) {
    if (i == 0)
      a[i] = b[i];
    else
      a[i] = b[i] + b[i - 1];
  }
  for (int i = 0; i < n; i++) {
    if (i < k)
      a[i] = 0.0;
    /* Within the loop this holds only at i == n - 1, and only from n == 3 up. */
    if (i + 1 >= n && i > 1)
      a[i] = 1.0;
    if (mode > 2)
      a[i] += b[i];
  }
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      if (i == j)
        a[i * n + j] = 1.0;
}

void near(int n, double *a, const double *b, int k) {
  int m = 0;
  for (int i = 0; i < n; i++) {
    /* m starts at 0 and grows by one after this test, so it equals i on every iteration. */
    if (i == m)
      a[i] = 0.0;
    m = m + 1;
    if (b[i] > 0 && i < k)
      a[i] = 1.0;
    if (i % 2 == 0)
      a[i] = 2.0;
  }
  for (int i = 0; i < n; i++) {
    /* Elements from k up stay as they were; a k outside 0 to n - 1 never stops the loop. */
    if (i == k)
      break;
    a[i] = 3.0;
  }
  int i = 0;
  while (i < n) {
    if (i == 0)
      a[i] = 4.0;
    i++;
  }
}
