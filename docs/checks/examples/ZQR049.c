/* Zeroes the first element and halves the rest, testing i each time. */
void edges(int n, double *a) {
  for (int i = 0; i < n; i++) {
    if (i == 0)
      a[i] = 0.0;
    else
      a[i] = a[i] * 0.5;
  }
}
