/* Writes a's transpose to b, reading along rows and storing down columns. */
void transpose(double a[64][64], double b[64][64]) {
  for (int i = 0; i < 64; i++)
    for (int j = 0; j < 64; j++)
      b[j][i] = a[i][j];
}
