// Arrays that macros declare, their extents passed as macro arguments: an
// offload directive maps them with the extents the expansion writes.
#include <stdio.h>

#define ROWS 18
#define COLS 22
#define PAD 0
#define REAL double
#define VEC(name, len) name[len]
#define GRID(name, rows, cols) name[rows][cols]
// Keeps the first argument and drops the second, so the run-time extents never reach the
// declaration.
#define PICK(fixed, run) fixed
// ARRAY2(out, ROWS, COLS, nr, nc) expands to out[18][22 + 0].
#define ARRAY2(name, r, c, rr, cc) GRID(name, PICK(r, rr), PICK(c, cc) + PAD)

// Updates out in place; each element depends only on its own old value and the matching one of in.
static void blend(int nr, int nc, REAL w, REAL ARRAY2(out, ROWS, COLS, nr, nc),
                  REAL ARRAY2(in, ROWS, COLS, nr, nc)) {
  for (int i = 0; i < nr; i++)
    for (int j = 0; j < nc; j++)
      out[i][j] = w * in[i][j] + (1.0 - w) * out[i][j];
}

static REAL total(int n, REAL VEC(v, COLS)) {
  REAL t = 0.0;
  for (int i = 0; i < n; i++)
    t += v[i];
  return t;
}

// r starts afresh for each row, so rows do not depend on each other.
static void row_sums(int nr, int nc, REAL VEC(s, ROWS), REAL GRID(g, ROWS, COLS)) {
  for (int i = 0; i < nr; i++) {
    REAL r = 0.0;
    for (int j = 0; j < nc; j++)
      r += g[i][j];
    s[i] = r;
  }
}

static REAL ARRAY2(field, ROWS, COLS, ROWS, COLS);
static REAL ARRAY2(source, ROWS, COLS, ROWS, COLS);
static REAL VEC(sums, ROWS);

int main(void) {
  for (int i = 0; i < ROWS; i++)
    for (int j = 0; j < COLS; j++) {
      field[i][j] = 0.25 * ((i * 5 + j * 3) % 9);
      source[i][j] = 1.0 / (1.0 + i + j);
    }
  // Must run before row_sums and total, which read the blended field.
  blend(ROWS, COLS, 0.3, field, source);
  row_sums(ROWS, COLS, sums, field);
  // One row of field has COLS elements, the extent total declares.
  printf("total %.12e\n", total(COLS, field[2]));
  for (int i = 0; i < ROWS; i++) {
    printf("%.12e\n", sums[i]);
    for (int j = 0; j < COLS; j++)
      printf("%.12e\n", field[i][j]);
  }
  return 0;
}
