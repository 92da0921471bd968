/* Divides each element by the same norm, one division per iteration. */
void normalize(int n, double *a, double norm) {
  for (int i = 0; i < n; i++)
    a[i] = a[i] / norm;
}
