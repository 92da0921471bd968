      SUBROUTINE S(K, L)
      INTEGER K(30), L
      IF (L .EQ. 1) THEN
        IF (L .EQ. 2) THEN
          IF (L .EQ. 3) THEN
            L = 4
          ELSEIF ((K(24).EQ.12) .OR. (K(24).EQ.16).OR.(K(2).EQ.2)) THEN
            L = 5
          ENDIF
        ENDIF
      ENDIF
      END
