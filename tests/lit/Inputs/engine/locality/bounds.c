/* Loops over a ten-element vector and over rows of N doubles, some reading a neighbouring column. */
#define N 100
double v[10], b[N][N];

void walk(double m[][N], int n) {
  for (int i = 0; i <= 10; i++)
    v[i] = 0;
  for (int i = 0; i < n; i++)
    for (int j = 0; j < N; j++)
      m[i][j] = m[i][j+1];
  /* These ten iterations cover v[0] to v[9], the whole array. */
  for (int i = 0; i < 10; i++)
    v[i] = 1;
}

void race(void) {
#pragma omp parallel for
  for (int i = 1; i < N; i++)
    for (int j = 0; j < N; j++)
      b[i][j] = b[i][j-1] + 1;
}
