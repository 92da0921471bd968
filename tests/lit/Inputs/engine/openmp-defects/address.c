/* A private copy whose address a call takes first may be set by the
   callee; one read before the call starts uninitialised. */
void get_index(int i, int *k);

void by_address(double *b, int n) {
  int i, k;
#pragma omp parallel for private(k)
  for (i = 0; i < n; i++) {
    get_index(i, &k);
    b[k] = 1.0;
  }
}

void read_first(double *b, int n) {
  int i, k;
#pragma omp parallel for private(k)
  for (i = 0; i < n; i++) {
    b[k] = 1.0;
    get_index(i, &k);
  }
}
