/* Squares each element in place, holding the old value in t. */
void square(int n, double *a) {
  double t;
  for (int i = 0; i < n; i++) {
    t = a[i];
    a[i] = t * t;
  }
}
