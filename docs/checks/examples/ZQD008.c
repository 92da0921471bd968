// compile: gcc -c -fopenmp ZQD008.c
void smooth(double b[100][100]) {
  #pragma omp parallel for shared(b)
  for (int i = 1; i < 100; i++)
    for (int j = 0; j < 100; j++)
      b[i][j] = b[i][j - 1] + 1.0;
}
