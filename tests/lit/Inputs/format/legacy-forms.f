      PROGRAM P
      REAL X
      INTEGER N
      EXTERNAL F, G
      DATA N /4HAB C/
      X = 1.0
      CALL F(%VAL(X), %REF(X), %LOC(X))
      CALL G(9HHELLO YOU, 9)
      END
