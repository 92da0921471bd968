C     A legacy solver: implicit typing, COMMON, EQUIVALENCE, GOTO,
C     arithmetic IF and a statement function.
      SUBROUTINE SOLVE(N, A, B)
      IMPLICIT DOUBLE PRECISION (A-H, O-Z)
      DIMENSION A(N), B(N), W(100)
      COMMON /STATE/ TOL, ITER
      EQUIVALENCE (W(1), X)
      SQ(Y) = Y * Y
      ITER = 0
   10 ITER = ITER + 1
      S = 0.0D0
      DO 20 I = 1, N
   20 S = S + SQ(A(I) - B(I))
      IF (S - TOL) 30, 30, 10
   30 GO TO (40, 50) ITER
   40 X = S
   50 RETURN
      END

      SUBROUTINE RESET
      COMMON /STATE/ TOL, ITER
      REAL*8 UNUSED
      TOL = 1.0D-6
      ITER = 0
      END
