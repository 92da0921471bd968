C     An old-style kernel
      SUBROUTINE OLD(N, A, B)
      INTEGER N, I, K
      REAL A(N), B(N)
      COMMON /BLK/ K
      DO 20 I = 1, N
         A(I) = B(I) +
     &          1.0
   20 CONTINUE
      IF (N) 30, 30, 40
   30 GOTO 40
   40 RETURN
      END
