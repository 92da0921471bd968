/* One function of an int, with a local that starts at zero. */
int broken(int n) {
  int s = 0
  return s + n;
}
