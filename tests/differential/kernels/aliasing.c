// Distinct elements of a pointer array may point to one object: main points
// several elements at each node and each cell.
#include <stdio.h>

#define N 64

struct node {
  int hits;
};

static void pointer_array_members(int n, struct node **list) {
  for (int i = 0; i < n; i++)
    list[i]->hits = list[i]->hits + 1;
}

static void pointer_array_targets(int n, int **p) {
  for (int i = 0; i < n; i++)
    *p[i] += 1;
}

static void pointer_array_rows(int n, int m, double **rows) {
  for (int i = 0; i < n; i++)
    for (int j = 0; j < m; j++)
      rows[i][j] = rows[i][j] + 1.0;
}

int main(void) {
  struct node nodes[4] = {{0}, {0}, {0}, {0}}, *list[N];
  int cells[4] = {0, 0, 0, 0}, *cp[N];
  double storage[2][8] = {{0}}, *rows[N];
  for (int i = 0; i < N; i++) {
    list[i] = &nodes[i % 4];
    cp[i] = &cells[i % 4];
    rows[i] = storage[i % 2];
  }
  pointer_array_members(N, list);
  pointer_array_targets(N, cp);
  pointer_array_rows(N, 8, rows);
  for (int k = 0; k < 4; k++)
    printf("%d %d\n", nodes[k].hits, cells[k]);
  for (int k = 0; k < 8; k++)
    printf("%.12e %.12e\n", storage[0][k], storage[1][k]);
  return 0;
}
