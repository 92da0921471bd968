      SUBROUTINE S(J1, JG, DOWHILE)
      INTEGER J1, JG, DOWHILE(2)
      DOWHILE(J1.LT.JG)
        J1=J1+1
      ENDDO
      DOWHILE(1) = 2
      END
