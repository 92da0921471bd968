      PROGRAM P
C     A comment in column 1
      INTEGER I
      REAL X
      X = 0.0
      DO 10 I = 1, 3
         IF (X .LT. 1.0) X = X +
     1      1.0
   10 CONTINUE
	X = X *
	1 2.0
     0X = X + 1
D     PRINT *, X
      PRINT *, X
      END
