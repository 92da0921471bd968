// Stencils and recurrences.
#include <stdio.h>

#define N 40
#define P 12

// Writes the interior only; b keeps its two end values.
static void jacobi1d(int n, double *b, const double *a) {
  for (int i = 1; i < n - 1; i++)
    b[i] = (a[i - 1] + a[i] + a[i + 1]) / 3.0;
}

// Input and output are separate arrays, so no point sees another's new value.
static void jacobi2d(int n, double out[N][N], double in[N][N]) {
  for (int i = 1; i < n - 1; i++)
    for (int j = 1; j < n - 1; j++)
      out[i][j] = 0.2 * (in[i][j] + in[i - 1][j] + in[i + 1][j] + in[i][j - 1] + in[i][j + 1]);
}

static void copy2d(int n, double dst[N][N], double src[N][N]) {
  for (int i = 1; i < n - 1; i++)
    for (int j = 1; j < n - 1; j++)
      dst[i][j] = src[i][j];
}

// Works in place: a[i - 1] is already new and a[i + 1] still old, so the result depends on
// increasing i.
static void gauss_seidel1d(int n, double *a) {
  for (int i = 1; i < n - 1; i++)
    a[i] = 0.5 * (a[i - 1] + a[i + 1]);
}

// The upper and left neighbours are already updated, the lower and right ones are not; both loops
// carry this dependence.
static void seidel2d(int n, double a[N][N]) {
  for (int i = 1; i < n - 1; i++)
    for (int j = 1; j < n - 1; j++)
      a[i][j] = (a[i - 1][j] + a[i][j - 1] + a[i][j] + a[i + 1][j] + a[i][j + 1]) / 5.0;
}

// Continues from s[0], so x[0] is never added.
static void prefix_sum(int n, double *s, const double *x) {
  for (int i = 1; i < n; i++)
    s[i] = s[i - 1] + x[i];
}

// The weights, 0.4 and six times 0.1, add up to 1.
static void stencil3d(int n, double out[P][P][P], double in[P][P][P]) {
  for (int i = 1; i < n - 1; i++)
    for (int j = 1; j < n - 1; j++)
      for (int k = 1; k < n - 1; k++)
        out[i][j][k] = in[i][j][k] * 0.4 + 0.1 * (in[i - 1][j][k] + in[i + 1][j][k] +
                        in[i][j - 1][k] + in[i][j + 1][k] + in[i][j][k - 1] + in[i][j][k + 1]);
}

// Writes even elements and reads odd ones, so despite the a[i + 1] access no iteration touches
// what another writes.
static void shift_even(int n, double *a) {
  for (int i = 0; i < n - 1; i += 2)
    a[i] = a[i + 1];
}

// Needs the elements above and to the left, so only those on one anti-diagonal are independent.
// With a border of ones, a[1][1] is 2 and a[2][2] is 6.
static void wavefront(int n, double a[N][N]) {
  for (int i = 1; i < n; i++)
    for (int j = 1; j < n; j++)
      a[i][j] = a[i - 1][j] + a[i][j - 1];
}

// Rows depend on the row above, while the columns are independent: 1.0 in row 0 gives 1.5 in row
// 1.
static void column_recurrence(int n, double a[N][N]) {
  for (int i = 1; i < n; i++)
    for (int j = 0; j < n; j++)
      a[i][j] = a[i - 1][j] * 0.5 + 1.0;
}

static double a[N], b[N], g[N], s[N], e[N];
static double U[N][N], V[N][N], W[N][N], R[N][N], Q[N][N];
static double I3[P][P][P], O3[P][P][P];

int main(void) {
  for (int i = 0; i < N; i++) {
    // g gets its own copy since gauss_seidel1d overwrites it, while prefix_sum still needs a.
    a[i] = g[i] = (i * 37 % 17) * 0.125;
    s[i] = e[i] = i * 0.5;
    b[i] = 0.0;
    for (int j = 0; j < N; j++) {
      U[i][j] = W[i][j] = ((i * 5 + j * 3) % 13) * 0.1;
      V[i][j] = 0.0;
      R[i][j] = i == 0 || j == 0 ? 1.0 : 0.0;
      Q[i][j] = j * 0.25;
    }
  }
  for (int i = 0; i < P; i++)
    for (int j = 0; j < P; j++)
      for (int k = 0; k < P; k++) {
        I3[i][j][k] = ((i + 2 * j + 3 * k) % 7) * 0.5;
        O3[i][j][k] = 0.0;
      }
  jacobi1d(N, b, a);
  jacobi2d(N, V, U);
  // Copies the interior of V back; the border of U keeps its initial values.
  copy2d(N, U, V);
  gauss_seidel1d(N, g);
  seidel2d(N, W);
  prefix_sum(N, s, a);
  stencil3d(P, O3, I3);
  shift_even(N, e);
  // Covers only the 16 by 16 corner; the rest of R keeps its initial values.
  wavefront(16, R);
  column_recurrence(N, Q);
  for (int i = 0; i < N; i++) {
    printf("%.12e %.12e %.12e %.12e\n", b[i], g[i], s[i], e[i]);
    for (int j = 0; j < N; j++)
      printf("%.12e %.12e %.12e %.12e\n", U[i][j], W[i][j], R[i][j], Q[i][j]);
  }
  for (int i = 0; i < P; i++)
    for (int j = 0; j < P; j++)
      for (int k = 0; k < P; k++)
        printf("%.12e\n", O3[i][j][k]);
  return 0;
}
