      SUBROUTINE S(IOPT)
      INTEGER IOPT
      IF (IOPT .GT. 0) THEN
      WRITE(*,1100)
 1100 FORMAT(
     & /'   - - - - - - - - - - - - - - - - - - - - - - - - - - - -'
     & /'    0  abort')
      IOPT=1
      WRITE(*,1200)
 1200 FORMAT(
     & /'   + + + + + + + + + + + + + + + + + + + + + + + + + + + +'
     & /'    1  retry')
      IOPT=2
      ENDIF
      END
