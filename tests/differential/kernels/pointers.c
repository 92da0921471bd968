// Accesses through pointers, members and macros.
#include <stdio.h>
#include <stdlib.h>

#define N 32
// Yields its second argument, so PB_N and PB_M become the n and m in scope where they are used.
#define LB(N, n) n
#define PB_N LB(N, n)
#define PB_M LB(N, m)

struct point {
  double x, y;
};

struct acc {
  double x;
  int count;
};

// B points to a whole array. Each element builds on the one before; as b[0] is 0, b[i] ends up
// equal to i.
static void ptr_recurrence(int n, double (*B)[N]) {
  for (int i = 1; i < n; i++)
    (*B)[i] = (*B)[i - 1] + 1.0;
}

static void ptr_scale(int n, double (*B)[N], const double *a) {
  for (int i = 0; i < n; i++)
    (*B)[i] = 2.0 * a[i];
}

// Doubles the previous element, so a[0] decides all results: from 0.001, element 3 becomes 0.008.
static void deref_recurrence(int n, double *a) {
  for (int i = 1; i < n; i++)
    *(a + i) = *(a + i - 1) * 2.0;
}

static void deref_copy(int n, double *b, const double *a) {
  for (int i = 0; i < n; i++)
    *(b + i) = *(a + i) * 2.0;
}

// The running sum lives in memory behind p and continues from the value already there.
static void struct_member_reduction(int n, struct acc *p, const double *a) {
  for (int i = 0; i < n; i++)
    p->x += a[i];
}

static void struct_deref_reduction(int n, struct acc *p, const double *a) {
  for (int i = 0; i < n; i++)
    (*p).x += a[i];
}

static void scalar_ptr_reduction(int n, double *p, const double *a) {
  for (int i = 0; i < n; i++)
    *p += a[i];
}

static void aos_scale(int n, struct point *pts) {
  for (int i = 0; i < n; i++)
    pts[i].x = pts[i].y * 2.0;
}

// Reads x of the previous element, so order matters: with y of 0.125, 0.25 and 0.375, pts[3].x is
// 0.75.
static void aos_recurrence(int n, struct point *pts) {
  for (int i = 1; i < n; i++)
    pts[i].x = pts[i - 1].x + pts[i].y;
}

static void macro_bounds(int n, int m, double C[N][N], double A[N][N]) {
  for (int i = 0; i < PB_N; i++)
    for (int j = 0; j < PB_M; j++)
      C[i][j] = A[i][j] * 3.0 + 1.0;
}

// Every iteration writes the same object, and the last one must win: *p ends as a[n - 1].
static void ptr_write_first(int n, double *p, const double *a) {
  for (int i = 0; i < n; i++)
    *p = a[i];
}

static double a[N], b[N], c[N], d[N], q[N];
static double C[N][N], A[N][N];

int main(void) {
  struct point pts[N], pts2[N];
  struct acc s1 = {0.0, 0}, s2 = {1.0, 0};
  double r = 0.5, last = 0.0;
  for (int i = 0; i < N; i++) {
    a[i] = (i % 5) * 0.75;
    b[i] = c[i] = d[i] = 0.0;
    q[i] = 1.0 + i;
    pts[i].x = pts2[i].x = 0.0;
    pts[i].y = pts2[i].y = i * 0.125;
    for (int j = 0; j < N; j++) {
      A[i][j] = (i + j) % 3;
      C[i][j] = 0.0;
    }
  }
  // Set after the loop that zeroes c; otherwise deref_recurrence would only double zeros.
  c[0] = 1e-3;
  ptr_recurrence(N, &b);
  ptr_scale(N, &d, a);
  deref_recurrence(N, c);
  deref_copy(N, q, a);
  struct_member_reduction(N, &s1, a);
  struct_deref_reduction(N, &s2, a);
  // The elements of a add up to 45.75, so the starting values show in the results: s1.x is 45.75,
  // s2.x 46.75 and r 46.25.
  scalar_ptr_reduction(N, &r, a);
  aos_scale(N, pts);
  aos_recurrence(N, pts2);
  // Fills 30 rows of 29 columns; the rest of C stays zero.
  macro_bounds(N - 2, N - 3, C, A);
  ptr_write_first(N, &last, a);
  printf("%.12e %.12e %.12e %.12e\n", s1.x, s2.x, r, last);
  for (int i = 0; i < N; i++) {
    printf("%.12e %.12e %.12e %.12e %.12e %.12e\n", b[i], c[i], d[i], q[i], pts[i].x, pts2[i].x);
    for (int j = 0; j < N; j++)
      printf("%.12e\n", C[i][j]);
  }
  return 0;
}
