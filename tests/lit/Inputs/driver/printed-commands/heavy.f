C     A fixed-form program that uses most of the legacy constructs.
      PROGRAM HEAVY
      IMPLICIT REAL (A-H,O-Z)
      COMMON /STATE/ X, Y
      DIMENSION A(4), B(4)
      EQUIVALENCE (A(1), B(1))
      DATA K /2/
      F(T) = T*T + 1.0
      X = 1.0
      Y = F(X)
      GO TO (10, 20), K
   10 CONTINUE
      IF (Y - 2.0) 20, 30, 30
   20 Y = Y + 1.0
   30 CONTINUE
      DO 40 I = 1, 4
         IF (X - I) 35, 35, 36
   35    A(I) = X*I
         GO TO 40
   36    A(I) = 0.0
   40 CONTINUE
      PRINT *, X, Y, B(1)
      END
