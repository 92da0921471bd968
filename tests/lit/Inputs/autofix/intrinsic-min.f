      PROGRAM MAIN
      INTEGER K
      CALL SMALLR( 4, 7, K )
      PRINT *, K
      END

      SUBROUTINE SMALLR( A, B, C )
      INTEGER A, B, C
      INTRINSIC MIN
      C = MIN( A, B )
      END
