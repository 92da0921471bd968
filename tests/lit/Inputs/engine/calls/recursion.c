/* Recursive functions and calls to them in loops, next to indirect
   recursion and calls through pointers that must not be reported. */
static int fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

static int even(int n);
static int odd(int n) { return n == 0 ? 0 : even(n - 1); }
static int even(int n) { return n == 0 ? 1 : odd(n - 1); }

void table(int *t, int n, int (*f)(int)) {
  for (int i = 0; i < n; i++)
    t[i] = fib(i) + odd(i) + f(i);
}
