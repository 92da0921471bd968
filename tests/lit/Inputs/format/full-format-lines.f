      SUBROUTINE S(IOPT)
      INTEGER IOPT
      IF (IOPT .GT. 0) THEN
      WRITE(*,1100)
 1100 FORMAT(
     & /'   - - - - - - - - - - - - - - - - - - - - - - - - - - - -'
     & /'    0  abort')
      IOPT=1
      ENDIF
      END
