      PROGRAM MAIN
      REAL X(3)
      INTEGER N
      N = 3
      CALL FILL(N, X)
      PRINT '(3F6.1, I3)', X, N
      END

      SUBROUTINE FILL(N, X)
      DIMENSION X(N)
      REAL T(3,2)
      DATA ((T(L,I),L=1,3),I=1,2) /1.0,2.0,3.0,4.0,5.0,6.0/
      DO 10 K = 1, N
         X(K) = T(K,2)
   10 CONTINUE
      N = 2
      END
