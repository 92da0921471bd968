      PROGRAM P
      REAL X
      INTEGER N
      EXTERNAL F, G
      DATA N /4HAB C/
      X = 1.0
      CALL F(%VAL(X), %REF(X), %LOC(X))
      CALL G(9HHELLO YOU, 9)
      END
      SUBROUTINE LEGACY(LU, N, INDX, NAME)
      INTEGER LU, N, INDX(N), I
      CHARACTER*1 ,ALTLOC,CHAIN
      CHARACTER*(*), NAME
      I = 1
      DO 150 WHILE (I.NE.INDX(I))
      I = INDX(I)
  150 CONTINUE
      DO 160, WHILE (I.LT.N)
      I = I + 1
  160 CONTINUE
      ALTLOC = NAME(1:1)
      CHAIN = ALTLOC
      OPEN(UNIT=-LU, FILE='legacy.dat')
      WRITE(-LU,1000) I, CHAIN
      REWIND -LU
      READ(-LU,*) I
      CLOSE(UNIT=-LU)
 1000 FORMAT(I5,A1)
      END
