/* Fills a with multiples of 2 under OpenACC and of 3 otherwise, so the values tell which branch
   was built. */
#define N 1000
double a[N];
void fill(void) {
#ifdef _OPENACC
#pragma acc parallel loop
  for (int i = 0; i < N; i++)
    a[i] = 2.0 * i;
#else
  for (int i = 0; i < N; i++)
    a[i] = 3.0 * i;
#endif
}
