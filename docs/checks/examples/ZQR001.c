/* Adds one to a file-scope counter n times; negative n adds nothing. */
int counter;

void count(int n) {
  for (int i = 0; i < n; i++)
    counter++;
}
