      SUBROUTINE S(D_A, D_
     &B)
      INTEGER D_A, D_B
#if !defined(WITH_B)
      D_A = 0
      RETURN
      END
#else
      D_A = D_B
      RETURN
      END
#endif
