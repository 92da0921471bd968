/* Reads b in the order index gives; duplicates reread the same element. */
void gather(int n, double *a, const double *b, const int *index) {
  for (int i = 0; i < n; i++)
    a[i] = b[index[i]];
}
