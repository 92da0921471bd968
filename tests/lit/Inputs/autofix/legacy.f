C     Fixed form: implicit typing, statement labels, dummies without
C     intent and a module used without a list.
      MODULE CONSTS
      IMPLICIT NONE
      REAL, PARAMETER :: HALF = 0.5
      INTEGER, PARAMETER :: NMAX = 8
      END MODULE CONSTS

      SUBROUTINE SCALE(N, A, B)
      USE CONSTS
      DIMENSION A(N), B(N)
      REAL :: BIAS = 0.25
      DO 10 I = 1, N
         B(I) = A(I) * HALF + BIAS
   10 CONTINUE
      END

      PROGRAM LEGACY
      DIMENSION X(4), Y(4)
      DO 20 J = 1, 4
         X(J) = REAL(J)
   20 CONTINUE
      CALL SCALE(4, X, Y)
      WRITE(*, '(4F8.3)') Y
      TOTAL = 0.0
      DO 30 J = 1, 4
         TOTAL = TOTAL + Y(J)
   30 CONTINUE
      WRITE(*, '(F8.3)') TOTAL
      END
