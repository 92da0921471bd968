// compile: gcc -c -fopenacc ZQR027.c
double twice(double x) {
  return 2.0 * x;
}

void scale(int n, double *a) {
  #pragma acc parallel loop copy(a[0:n])
  for (int i = 0; i < n; i++)
    a[i] = twice(a[i]);
}
