/* Zeroes the strict lower triangle; row i clears i elements. */
void lower(int n, double a[n][n]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < i; j++)
      a[i][j] = 0.0;
}
