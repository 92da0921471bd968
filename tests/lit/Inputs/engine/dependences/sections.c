/* Nests over fixed-size arrays, with bounds hidden in macros or a subscript that is not linear. LB
   drops its first argument, so PB_N becomes n and PB_M becomes m. */
#define LB(N, n) n
#define PB_N LB(N, n)
#define PB_M LB(N, m)
void bounds(int n, int m, double C[800][900], double A[800][900]) {
  for (int i = 0; i < PB_N; i++)
    for (int j = 0; j < PB_M; j++)
      C[i][j] = A[i][j] * 2.0;
}
void element(int n, double tmp[800][900], double A[1000][1200], double B[1200][900]) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++)
      for (int k = 0; k < n; k++)
        tmp[i][j] += A[i][k] * B[k][j];
}
void squares(int n, double *c, double A[][900]) {
  /* The rows read are 0, 1, 4, 9 and so on, so n == 10 reaches row 81. */
  for (int i = 0; i < n; i++)
    c[i] = A[i * i][0];
}
