      SUBROUTINE SUMUP(N, X, S)
      IMPLICIT NONE
      INTEGER N, I
      REAL X(N), S
      S = 0.0
      DO 10 I = 1, N
   10 S = S + X(I)
      IF (S) 20, 20, 30
   20 S = 0.0
   30 RETURN
      END
