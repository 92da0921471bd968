#ifndef WITH_DERIV
      SUBROUTINE FIRST(N,
     &                 X)
#else
      SUBROUTINE SECOND(N, X, Y)
      DOUBLE PRECISION Y
#endif
      INTEGER N
      DOUBLE PRECISION X
#ifdef POSITIVE
      IF (N .GT. 0) THEN
#else
      IF (N .LT. 0) THEN
#endif
      X = 1
      END IF
      END
