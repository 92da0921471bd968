/* Zeroes the matrix column by column, moving 256 doubles between stores. */
void clear(double a[256][256]) {
  for (int j = 0; j < 256; j++)
    for (int i = 0; i < 256; i++)
      a[i][j] = 0.0;
}
