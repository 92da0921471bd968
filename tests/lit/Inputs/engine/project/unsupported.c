/* A recursive factorial, and a linear search that leaves by goto and hands the index found, or -1,
   to a callback. */
int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }

int search(int n, const int *v, int key, int (*pick)(int)) {
  int found = -1;
  for (int i = 0; i < n; i++) {
    if (v[i] == key) {
      found = i;
      goto done;
    }
  }
done:
  return pick(found);
}
