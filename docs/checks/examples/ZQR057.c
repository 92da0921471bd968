/* Adds weights into bins; repeated bin values accumulate in one slot. */
void histogram(int n, const int *bin, const double *w, double *h) {
  for (int i = 0; i < n; i++)
    h[bin[i]] += w[i];
}
