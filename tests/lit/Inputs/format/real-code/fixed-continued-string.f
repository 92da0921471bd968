      SUBROUTINE NGSETI(IVP, CTM)
      CHARACTER*80 CTM
      IF (IVP .GT. 0) THEN
        IF (IVP .EQ. 1) THEN
          CTM =
     +     'NGSETI - value for WO must reference an open workstation.'
          IVP = 2
        END IF
      END IF
      END
