      SUBROUTINE CONTIF(A)
      INTEGER, INTENT(OUT) :: A
      A = 1
#if ! defined(NEVER)
     &    + 2
#endif
     &    + 3
      END SUBROUTINE CONTIF
      SUBROUTINE CONTEI(N, A)
      INTEGER, INTENT(IN) :: N
      INTEGER, INTENT(OUT) :: A
      A = 0
      IF (N < 0) THEN
        A = 1
      ELSE IF
#if defined(NEVER)
     &      (N > 100)
#else
     &      (N > 10)
#endif
     &            THEN
        A = 2
      END IF
      END SUBROUTINE CONTEI
      SUBROUTINE BLANKOP(K, L, F)
      INTEGER, INTENT(IN) :: K
      LOGICAL, INTENT(OUT) :: L, F
      L = K.EQ.0. OR. K.GT.5
      F = . TRUE.
      END SUBROUTINE BLANKOP
