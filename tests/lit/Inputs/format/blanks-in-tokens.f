C     Blanks inside tokens, which fixed-form compilers ignore.
      PROGRAM P
      DOUBLE PRECISION X, Y
      LOGICAL L
      REAL A(2)
      X = -1. D0
      Y = 2.5 E- 3 + 1.0D 0
      IF (X .EQ. 0. OR. Y .GT. 1.) X = 2
      IF (X . EQ . Y . AND. . NOT. L) Y = 3
      L = . TRUE.
      A = ( / 1.0, 2.0 / )
      PRINT *, 'KEEP 1. D0 AND . OR. HERE', X, Y
      PRINT 10, X
   10 FORMAT (1X, 8H1. D0 OR, F10.3)
      END
