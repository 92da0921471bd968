      SUBROUTINE S(K)
      INTEGER K
      K = 1
      E ND
