      INTEGER I
      I = 1
      CALL S
      CONTAINS
      SUBROUTINE S
      PRINT *, 1
      END SUBROUTINE S
      END
