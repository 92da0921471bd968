C     Character literals continued over fixed-form lines, and operators
C     whose spacing the formatter would change around them.
      PROGRAM STR
      CHARACTER*120 S
      INTEGER I
      S = 'A literal continued
     &  over two lines'
      WRITE (*, '(A)') 'AB
     1CD'
      IF (I.GT.0) PRINT *, 'X', "Y
     $Z", I+1
      S='ONE ''QUOTED'' WORD THAT
     &    GOES ON'//'AND MORE'
      S = 'ENDS IN
     & A BANG !' // "AND ' GOES" //
     &  ' ON' ! a comment
      END
