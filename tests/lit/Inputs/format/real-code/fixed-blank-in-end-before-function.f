      SUBROUTINE S(K)
      INTEGER K
      K = 1
      EN D
      CHARACTER*8 FUNCTION F(X)
      F = 'A'
      END
