      PROGRAM P
      INTEGER A, B, C
      DATA A/1/,                                                   B/2/, 
     1     C/3/
      INTEGER(8) :: ABCDEFGHIJKLMNOP, QRSTUVWXYZABCDEF ! matches INT8
      PRINT *, A, B, C
      END
