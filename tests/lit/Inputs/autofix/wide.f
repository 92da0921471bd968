C     Fixed form: the declarations and intents the fixes add fill lines
C     up to column 72, a declaration to mark 'save' ends near it, and a
C     statement keeps a sequence number past column 72.
      SUBROUTINE ACCUM(NPOINTSXXX, XVALUESXXX, YVALUESXXXX, WEIGHTSXXXX,
     &                 TOTALS, AVG)
      DIMENSION XVALUESXXX(NPOINTSXXX), YVALUESXXXX(NPOINTSXXX)
      DIMENSION WEIGHTSXXXX(NPOINTSXXX)
      REAL :: CALLS = 0.0, SCALEX = 1.0, SCALEY = 1.0, OFFSET = 0.00000
      CALLS = CALLS + 1.0                                               ACC00010
      AALPHA01 = 0.5
      ABETA002 = 0.25
      AGAMMA03 = 0.125
      ADELTA04 = 2.0
      AEPSIL05 = 1.0
      AZETA006 = 3.0
      AZZZZZ07 = 4.0
      TOTALX = 0.0
      TOTALY = 0.0
      WSUMXX = 0.0
      DO 10 INDEXJ = 1, NPOINTSXXX
         TOTALX = TOTALX + XVALUESXXX(INDEXJ) * WEIGHTSXXXX(INDEXJ)
         TOTALY = TOTALY + YVALUESXXXX(INDEXJ) * WEIGHTSXXXX(INDEXJ)
         WSUMXX = WSUMXX + WEIGHTSXXXX(INDEXJ)
   10 CONTINUE
      TOTALS = AALPHA01*TOTALX + ABETA002*TOTALY + AGAMMA03*WSUMXX
      TOTALS = TOTALS + ADELTA04 + AEPSIL05 + AZETA006 + AZZZZZ07
      AVG = (TOTALS + OFFSET) * SCALEX * SCALEY / (WSUMXX * CALLS)
      END

      PROGRAM WIDE
      DIMENSION X(3), Y(3), W(3)
      DATA X /1.0, 2.0, 3.0/, Y /4.0, 5.0, 6.0/, W /1.0, 1.0, 2.0/
      CALL ACCUM(3, X, Y, W, T, A)
      WRITE(*, '(2F10.4)') T, A
      CALL ACCUM(3, X, Y, W, T, A)
      WRITE(*, '(2F10.4)') T, A
      END
