/* Builds only where clang's extensions are known: gcc stops at the #error. */
#ifndef __clang__
#error this kernel needs clang
#endif
void triple(int n, double *a) {
  for (int i = 0; i < n; i++)
    a[i] = a[i] * 3.0;
}
