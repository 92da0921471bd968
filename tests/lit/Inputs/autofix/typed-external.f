      PROGRAM MAIN
      INTEGER N
      N = 0
      CALL S( 'y', N )
      PRINT *, N
      END

      SUBROUTINE S( C, N )
      CHARACTER C
      INTEGER N
      LOGICAL FOO
      EXTERNAL FOO
      IF( FOO( C ) ) N = 1
      END

      LOGICAL FUNCTION FOO( C )
      CHARACTER C
      FOO = C .EQ. 'y'
      END
