/* Recurrences and sums reached through pointers to arrays, pointer arithmetic and struct members. */
#define N 16
struct acc { double x; };
void syrk(int n, double (*B)[N][N], double A[N][N]) {
  for (int t = 0; t < n; t++)
    for (int r = 0; r < n; r++)
      for (int s = 0; s < n; s++)
        (*B)[r][s] += A[r][t] * A[s][t];
}
void shift(int n, double (*B)[N]) {
  for (int i = 1; i < n; i++)
    (*B)[i] = (*B)[i - 1] + 1.0;
}
void twice(int n, double *a) {
  /* The right side reads the element that the previous iteration wrote: from a[0] == 1, a[3]
     becomes 8. */
  for (int i = 1; i < n; i++)
    *(a + i) = *(a + i - 1) * 2.0;
}
void member(int n, struct acc *p, const double *a) {
  for (int i = 0; i < n; i++)
    p->x += a[i];
}
void deref_member(int n, struct acc *s, double *a) {
  /* (*s).x is s[0].x, so the subscript does not move with i. */
  for (int i = 1; i < n; i++)
    a[i] = (*s).x;
  for (int i = 1; i < n; i++)
    s[i].x = s[i - 1].x + a[i];
}
