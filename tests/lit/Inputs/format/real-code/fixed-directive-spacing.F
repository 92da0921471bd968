      SUBROUTINE S(I)
      INTEGER I
# if (CHECK_LEVEL >= 3)
      WRITE(6,*) I
#endif 
      END
