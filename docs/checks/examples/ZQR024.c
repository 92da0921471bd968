/* Zeroes n elements; the increment sits in the loop body. */
void clear(int n, double *a) {
  int i;
  for (i = 0; i < n;) {
    a[i] = 0.0;
    i++;
  }
}
