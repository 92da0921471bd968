/* Copies n elements in ascending order, which matters if the arrays overlap. */
void copy(int n, double *a, double *b) {
  for (int i = 0; i < n; i++)
    a[i] = b[i];
}
