/* Stores zeros into a local array of doubles, index by index. */
void clear(void) {
  double v[10];
  for (int i = 0; i <= 10; i++)
    v[i] = 0.0;
}
