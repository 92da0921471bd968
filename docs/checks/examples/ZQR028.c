/* Stores each index as a double through p, which advances with i. */
void fill(int n, double *a) {
  double *p = a;
  for (int i = 0; i < n; i++) {
    *p = i;
    p++;
  }
}
