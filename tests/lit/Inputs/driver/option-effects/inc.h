/* Defines g_header and a function that adds n array elements to it. */
double g_header;
static inline void bump(const double *a, int n) { for (int i = 0; i < n; i++) g_header += a[i]; }
