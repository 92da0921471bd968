      SUBROUTINE OLDCAL(W)
      IMPLICIT NONE
      REAL W
      INTEGER K
      K = 1
      CALL CLIP(W, K)
      CALL CLIP(W, 1.0)
      END
