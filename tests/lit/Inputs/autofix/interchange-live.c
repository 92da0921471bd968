/* The first nest leaves i and j to the printf: with n == 0 an interchange
   would change the values printed. The second nest is followed by a loop
   that sets i again. */
#include <stdio.h>
double a[64][64];
int main(int argc, char **argv) {
  int i, j, n = argc > 5 ? 0 : 64;
  for (j = 0; j < 64; j++)
    for (i = 0; i < n; i++)
      a[i][j] = i + j;
  printf("%d %d\n", i, j);
  for (j = 0; j < 64; j++)
    for (i = 0; i < 64; i++)
      a[i][j] += 1;
  for (i = 0; i < 64; i++)
    printf("%f\n", a[i][3]);
  return 0;
}
