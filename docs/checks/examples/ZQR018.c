/* Fills t with Fibonacci numbers, recomputing each one by double recursion. */
int fib(int n) {
  return n < 2 ? n : fib(n - 1) + fib(n - 2);
}

void table(int n, int *t) {
  for (int i = 0; i < n; i++)
    t[i] = fib(i);
}
