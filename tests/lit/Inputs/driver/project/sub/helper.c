/* Adds up 0 to n - 1, so n == 4 gives 6. */
int helper(int n) {
  int s = 0;
  for (int i = 0; i < n; i++)
    s += i;
  return s;
}
