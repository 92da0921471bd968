// Data mining and solver kernels.
#include <math.h>
#include <stdio.h>

#define N 48
#define D 6
#define K 4
#define NNZ 3

// Different i may hit the same counter. Here 48 values fall into 8 bins, 6 in each.
static void histogram(int n, int *h, const int *bin) {
  for (int i = 0; i < n; i++)
    h[bin[i]] += 1;
}

// Starts from a[0], so n must be at least 1.
static double max_value(int n, const double *a) {
  double m = a[0];
  for (int i = 1; i < n; i++)
    if (a[i] > m)
      m = a[i];
  return m;
}

static double max_fmax(int n, const double *a) {
  double m = a[0];
  for (int i = 1; i < n; i++)
    m = fmax(m, a[i]);
  return m;
}

// The sum is built in mean[j] itself, hence the reset per column; n must not be zero.
static void column_means(int n, double *mean, double data[N][D]) {
  for (int j = 0; j < D; j++) {
    mean[j] = 0.0;
    for (int i = 0; i < n; i++)
      mean[j] += data[i][j];
    mean[j] /= n;
  }
}

static void center(int n, double data[N][D], const double *mean) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < D; j++)
      data[i][j] -= mean[j];
}

// Compares squared distances, which order the same way as distances. The strict comparison gives a
// tie to the lowest centroid index.
static void nearest(int n, int *label, double data[N][D], double cent[K][D]) {
  for (int i = 0; i < n; i++) {
    int best = 0;
    double bestd = 1e300;
    for (int c = 0; c < K; c++) {
      double dist = 0.0;
      for (int j = 0; j < D; j++)
        dist += (data[i][j] - cent[c][j]) * (data[i][j] - cent[c][j]);
      if (dist < bestd) {
        bestd = dist;
        best = c;
      }
    }
    label[i] = best;
  }
}

// The entries of row i lie in val and col from rowptr[i] up to, but excluding, rowptr[i + 1]. So
// rowptr needs n + 1 entries, and an empty row gives 0.
static void spmv(int n, double *y, const int *rowptr, const int *col, const double *val,
                 const double *x) {
  for (int i = 0; i < n; i++) {
    double s = 0.0;
    for (int k = rowptr[i]; k < rowptr[i + 1]; k++)
      s += val[k] * x[col[k]];
    y[i] = s;
  }
}

// Fills r and returns its Euclidean norm in one pass.
static double residual(int n, double *r, const double *b, const double *ax) {
  double nrm = 0.0;
  for (int i = 0; i < n; i++) {
    r[i] = b[i] - ax[i];
    nrm += r[i] * r[i];
  }
  return sqrt(nrm);
}

// Reads only the old vector, so the points are independent. Both end elements of xn are left as
// they were.
static void jacobi_step(int n, double *xn, const double *xo, const double *b, double diag) {
  for (int i = 1; i < n - 1; i++)
    xn[i] = (b[i] + xo[i - 1] + xo[i + 1]) / diag;
}

// Returns the first match, so the early exit matters; -1 means none. In main it is 30, where x is
// 1 + 1 - 10 = -8.
static int find_negative(int n, const double *a) {
  int found = -1;
  for (int i = 0; i < n; i++)
    if (a[i] < 0.0) {
      found = i;
      break;
    }
  return found;
}

static void report(int i, double v) { printf("report %d %.12e\n", i, v); }

// Each call prints, so the iterations must keep their order: 0, 16, 32 for n = 48.
static void with_call(int n, const double *a) {
  for (int i = 0; i < n; i += 16)
    report(i, a[i]);
}

// The remainder wraps the last element round to src[0].
static void rotate(int n, double *dst, const double *src) {
  for (int i = 0; i < n; i++)
    dst[i] = src[(i + 1) % n];
}

// Elements stay independent only while perm holds no index twice.
static void scatter(int n, double *dst, const int *perm, const double *src) {
  for (int i = 0; i < n; i++)
    dst[perm[i]] = src[i];
}

// The norm must be complete before the second loop divides by it, and y must not be all zero.
static void power_update(int n, double *x, double *y, double *nrm) {
  double s = 0.0;
  for (int i = 0; i < n; i++)
    s += y[i] * y[i];
  *nrm = sqrt(s);
  for (int i = 0; i < n; i++)
    x[i] = y[i] / *nrm;
}

static double data[N][D], cent[K][D], val[N * NNZ], x[N], y[N], r[N], xn[N], mean[D], px[N];
static int h[8], bin[N], label[N], rowptr[N + 1], col[N * NNZ], perm[N];

int main(void) {
  for (int i = 0; i < N; i++) {
    bin[i] = (i * 7) % 8;
    x[i] = 1.0 + (i % 4) * 0.5 - (i == 30 ? 10.0 : 0.0);
    // 5 and 48 share no factor, so perm names every index once and scatter fills all of sc, which
    // has no initial values.
    perm[i] = (i * 5) % N;
    xn[i] = 0.0;
    rowptr[i] = i * NNZ;
    for (int k = 0; k < NNZ; k++) {
      col[i * NNZ + k] = (i + k * 11) % N;
      val[i * NNZ + k] = 1.0 / (1 + k + i % 3);
    }
    for (int j = 0; j < D; j++)
      data[i][j] = ((i * 3 + j * 5) % 9) * 0.2;
  }
  // Closes the last row, whose end spmv reads.
  rowptr[N] = N * NNZ;
  for (int c = 0; c < K; c++)
    for (int j = 0; j < D; j++)
      cent[c][j] = (c + j) % 4 * 0.4;
  for (int i = 0; i < 8; i++)
    h[i] = 0;
  histogram(N, h, bin);
  double m1 = max_value(N, x), m2 = max_fmax(N, x);
  column_means(N, mean, data);
  // Needs the means just computed; nearest then works on the centred data.
  center(N, data, mean);
  nearest(N, label, data, cent);
  spmv(N, y, rowptr, col, val, x);
  // Takes x as the right-hand side and the product y as the other operand, so r is x - y.
  double nrm = residual(N, r, x, y);
  jacobi_step(N, xn, x, y, 4.0);
  int neg = find_negative(N, x);
  with_call(N, x);
  double rot[N], sc[N], p2;
  rotate(N, rot, x);
  scatter(N, sc, perm, x);
  power_update(N, px, y, &p2);
  printf("%.12e %.12e %.12e %d %.12e\n", m1, m2, nrm, neg, p2);
  for (int i = 0; i < 8; i++)
    printf("h %d\n", h[i]);
  for (int j = 0; j < D; j++)
    printf("mean %.12e\n", mean[j]);
  for (int i = 0; i < N; i++) {
    printf("%d %.12e %.12e %.12e %.12e %.12e %.12e\n", label[i], y[i], r[i], xn[i], rot[i], sc[i],
           px[i]);
    for (int j = 0; j < D; j++)
      printf("%.12e\n", data[i][j]);
  }
  return 0;
}
