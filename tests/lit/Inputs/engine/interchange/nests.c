/*
 * Nests over row-major arrays, where one loop order strides across rows and the other walks along
 * them. They differ in what a swap would meet: carried values, bounds tied to the outer counter,
 * output, short loops, and statements around the inner loop.
 */
#include <math.h>
#include <stdio.h>
#define N 64
#define M 4
double a[N][N], b[N][N], s[N], w[M], x[N], c[M];

void by_columns(void) { /* 39 */
  /* With i inside, each step skips a whole row of 64 doubles. */
  for (int j = 0; j < N; j++)
    for (int i = 0; i < N; i++)
      a[i][j] = b[i][j] * 2.0;
}

void by_rows(void) {
  for (int i = 0; i < N; i++)
    for (int j = 0; j < N; j++)
      a[i][j] = b[i][j] * 2.0;
}

void carried(void) { /* a[i+1][j-1] flows into a[i][j] against the swapped order */
  for (int j = 1; j < N; j++)
    for (int i = 0; i < N - 1; i++)
      a[i][j] = a[i + 1][j - 1] + 1.0;
}

void triangular(void) {
  /* i starts at j, so with i outermost j would have to run from 0 to i. */
  for (int j = 0; j < N; j++)
    for (int i = j; i < N; i++)
      a[i][j] = b[i][j];
}

void running_sum(void) { /* t runs across both loops */
  double t = 0.0;
  for (int j = 0; j < N; j++)
    for (int i = 0; i < N; i++) {
      t += b[i][j];
      a[i][j] = t;
    }
}

void with_call(void) {
  /* Lines come out column by column, an order that a swap would change. */
  for (int j = 0; j < N; j++)
    for (int i = 0; i < N; i++)
      printf("%g\n", b[i][j]);
}

void short_inner(void) { /* 19 */
  /* The inner loop has 4 iterations against 64 outside; long_inner has them the other way round. */
  for (int i = 0; i < N; i++)
    for (int k = 0; k < M; k++)
      w[k] += x[i] * c[k];
}

void long_inner(void) {
  for (int k = 0; k < M; k++)
    for (int i = 0; i < N; i++)
      x[i] += w[k] * b[k][i];
}

void column_sums(void) { /* 43 */
  for (int j = 0; j < N; j++) {
    /* t restarts for each column, so a swapped nest would need one running sum per column. */
    double t = 0.0;
    for (int i = 0; i < N; i++)
      t += b[i][j];
    s[j] = t;
  }
}

void column_norms(void) { /* 42 */
  for (int j = 0; j < N; j++) {
    double t = 0.0;
    for (int i = 0; i < N; i++)
      t += b[i][j] * b[i][j];
    /* The root needs the finished sum, so after a swap it would have to wait for a loop of its
       own. */
    s[j] = sqrt(t);
  }
}

void row_norms(void) {
  for (int j = 0; j < N; j++) {
    double t = 0.0;
    /* Here i is the last subscript, so the inner loop already reads consecutive elements. */
    for (int i = 0; i < N; i++)
      t += b[j][i] * b[j][i];
    s[j] = sqrt(t);
  }
}
