C     A fixed-form subroutine that shares its state through COMMON.
      SUBROUTINE MEDIUM(N, S)
      IMPLICIT NONE
      INTEGER N, I
      REAL S, W
      COMMON /STATE/ W
      S = 0.0
      DO 10 I = 1, N
   10 S = S + W
      IF (S .GT. 100.0) GO TO 20
      RETURN
   20 S = 100.0
      END
