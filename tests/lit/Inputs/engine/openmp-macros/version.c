/*
 * Fills a with N even numbers; an undefined _OPENMP counts as 0 in the test, which makes N 2.
 */
#if _OPENMP >= 201511
#define N 1000
#else
#define N 2
#endif
double a[N];
void fill(void) {
  for (int i = 0; i < N; i++)
    a[i] = 2.0 * i;
}
