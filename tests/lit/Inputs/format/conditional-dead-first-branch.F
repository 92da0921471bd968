      SUBROUTINE S(A, B)
      INTEGER A, B
      IF (A .GT. 0) THEN
#if defined(OLD)
      B = 1
      ELSE
      B = 2
      END IF
#else
      B = 3
#endif
      ELSE
      B = 4
      END IF
#ifdef OLD
      IF (A .GT. 1) THEN
#endif
      B = 5
#ifdef OLD
      END IF
#endif
      END
