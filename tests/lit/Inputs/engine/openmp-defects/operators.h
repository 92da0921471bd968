/* Directives through macros, as portable code writes them. */
#define PRAGMA(x) _Pragma(#x)
#define OMP_FOR(clauses) PRAGMA(omp parallel for clauses)
#define ATOMIC _Pragma("omp atomic")
