C     A dummy procedure called as a subroutine: it takes neither a type
C     nor an intent.
      SUBROUTINE DRIVE(FCN, N, X)
      EXTERNAL FCN
      DIMENSION X(N)
      CALL FCN(N, X)
      END

      SUBROUTINE TWICE(N, X)
      DIMENSION X(N)
      DO 10 I = 1, N
         X(I) = 2.0 * X(I)
   10 CONTINUE
      END

      PROGRAM DUMMY
      EXTERNAL TWICE
      DIMENSION X(3)
      DATA X /1.0, 2.0, 3.0/
      CALL DRIVE(TWICE, 3, X)
      WRITE(*, '(3F6.2)') X
      END
