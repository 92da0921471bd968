/* Locals read where no path or only some paths have assigned them. */
#include <stdlib.h>

void fill(int *p);

int never(int n) {
  int x;
  return n + x;
}

int branch(int n) {
  int x;
  if (n > 0)
    x = 1;
  return x;
}

int both(int n) {
  int x;
  if (n > 0)
    x = 1;
  else
    x = 2;
  return x;
}

int may_skip(int n) {
  int last;
  for (int i = 0; i < n; ++i)
    last = i;
  return last;
}

int runs(void) {
  int last;
  /* Both bounds are constants, so the body is certain to run and last is 3 at the return. */
  for (int i = 0; i < 4; ++i)
    last = i;
  return last;
}

int ends(int n) {
  int v;
  /* exit does not return, so the final read is reached only through v = n. */
  if (n < 0)
    exit(1);
  else
    v = n;
  return v;
}

int cases(int k) {
  int v;
  switch (k) {
  case 0:
    v = 1;
    break;
  case 1:
    v = 2;
    break;
  }
  return v;
}

int cases_default(int k) {
  int v;
  switch (k) {
  case 0:
  case 1:
    v = 1;
    break;
  /* The default label takes the values the cases leave out, so v is set whatever k is. */
  default:
    v = 0;
  }
  return v;
}

int same_test(int n) {
  int v;
  if (n > 2)
    v = n;
  /* n does not change between the two tests, so this one holds only when the first has set v. */
  if (n > 2)
    return v;
  return 0;
}

int filled(void) {
  int v;
  /* Passing the address lets the callee set v, though no assignment appears in this body. */
  fill(&v);
  return v;
}

int forever(int n) {
  int v;
  /* The break is the only way out and follows the assignment: n == 2 counts up to 4 and returns 4. */
  while (1) {
    if (n > 3) {
      v = n;
      break;
    }
    n++;
  }
  return v;
}

int guarded(int n) {
  int v;
  /* The right side of && runs only after the left holds, so the return is reached only once v = n
     has run. */
  if (n > 0 && (v = n) > 1)
    return v;
  return 0;
}

int early_return(int n) {
  int v;
  if (n < 0)
    return 0;
  /* The body runs once before the test, so v is set even when n == 0. */
  do {
    v = n--;
  } while (n > 0);
  return v;
}
