/* Two functions whose locals differ in whether their value is ever needed. */
int sum(const int *a, int n) {
  int total = 0;
  int scratch;
  for (int i = 0; i < n; ++i)
    total += a[i];
  return total;
}

unsigned long sizes(void) {
  int measured;
  int ignored;
  static int counter;
  (void)ignored;
  /* sizeof does not evaluate its operand here, so measured needs no value. */
  return sizeof measured;
}
