C     Declarations from an included file, and an implied-do loop that
C     reads into an argument.
      PROGRAM READIN
      INCLUDE 'sizes.inc'
      DIMENSION A(NMAX)
      CALL FILL(A, NMAX)
      WRITE(*, '(4F6.1)') A
      END

      SUBROUTINE FILL(A, N)
      INCLUDE 'sizes.inc'
      DIMENSION A(N)
      READ(*, *) (A(I), I = 1, N)
      SCRATCH(1) = A(1)
      END
