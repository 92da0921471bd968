      SUBROUTINE TALLY(N, K)
      INTEGER N, K
      INTEGER :: I, NCALL = 0, J
      NCALL = NCALL + 1
      I = N
      J = I + NCALL
      K = J
      END
      PROGRAM MAIN
      INTEGER K
      CALL TALLY(3, K)
      CALL TALLY(3, K)
      PRINT *, K
      END
