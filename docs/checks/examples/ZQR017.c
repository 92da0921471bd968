/* Zeroes n elements with a while loop whose body advances i. */
void clear(int n, double *a) {
  int i = 0;
  while (i < n) {
    a[i] = 0.0;
    i++;
  }
}
