      SUBROUTINE SWEEP(N, A, B)
      INTEGER N, I
      DOUBLE PRECISION A(N), B(N)
      DO 10 I = 1, N
         IF (A(I) .GT. B(I)) THEN
            A(I) = A(I) + B(I) * 2.0D0 - SQRT(ABS(B(I)))
     &              + A(I)*B(I)
         END IF
   10 CONTINUE
      END
