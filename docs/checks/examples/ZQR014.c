/* Shifts matrix values one column to the left, row by row. */
void smooth(double m[100][100]) {
  for (int i = 0; i < 99; i++)
    for (int j = 0; j < 100; j++)
      m[i][j] = m[i][j + 1];
}
