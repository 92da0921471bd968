/* One function from int to int, with no includes or calls. */
int broken(int x) {
  return x +;
}
