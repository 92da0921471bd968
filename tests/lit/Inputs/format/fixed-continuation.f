C     Statements continued after an operator that wants no blank after
C     it, with each kind of continuation mark.
      PROGRAM CONT
      LOGICAL L, M
      REAL A, B, X, Y(2)
      A = 1.0
      B = 2.0
      M = .TRUE.
      CALL F(
     &    A, B)
      CALL F(
     $    A, B)
      CALL F(
     1    A, B)
      X = A **
     &    B
      X = A **
     $    B
      X = A **
     2    B
      X = -
     &    A
      X = B * (-
     $    A)
      X = -
     3    A
      L = .NOT.
     &    M
      L = .NOT.
     $    M
      L = .NOT.
     4    M
      Y(
     5  1) = A
      END
      SUBROUTINE F(A, B)
      REAL A, B
      END
