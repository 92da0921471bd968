      PROGRAM MAIN
      REAL P(2,2), Q
      P(1,1) = 1.0
      P(2,1) = 2.0
      P(1,2) = 3.0
      P(2,2) = 4.0
      CALL CROSS(P, Q)
      PRINT '(F6.1)', Q
      END

      SUBROUTINE CROSS(XP, Q)
      REAL XP(2,2), Q, CP
      CP(J1,I1,J2,I2) = XP(J1,I1)*XP(J2,I2)
      Q = CP(1,1,2,2) - CP(2,1,1,2)
      END
