*     Assumed-size dummies, as the reference libraries declare them: an
*     offload directive maps the section the loops touch.
      PROGRAM ASSUMD
      INTEGER LDA, M, N
      PARAMETER ( LDA = 7, M = 5, N = 4 )
      DOUBLE PRECISION A( LDA, N ), S
      INTEGER IWORK( N ), I, J
      DO 20 J = 1, N
         IWORK( J ) = J
         DO 10 I = 1, LDA
            A( I, J ) = DBLE( I + 10*J )
   10    CONTINUE
   20 CONTINUE
      CALL SCAL( M, N, A, LDA, IWORK, 0.5D0 )
      CALL TOTAL( N, IWORK, S )
      DO 30 J = 1, N
         PRINT '(7F9.2)', ( A( I, J ), I = 1, LDA )
   30 CONTINUE
      PRINT '(F9.2)', S
      END

      SUBROUTINE SCAL( M, N, A, LDA, IWORK, ALPHA )
      INTEGER M, N, LDA
      INTEGER IWORK( * )
      DOUBLE PRECISION A( LDA, * ), ALPHA
      INTEGER I, J
      DO 20 J = 1, N
         DO 10 I = 1, M
            A( I, J ) = ALPHA*A( I, J ) + IWORK( J )
   10    CONTINUE
   20 CONTINUE
      RETURN
      END

      SUBROUTINE TOTAL( N, IWORK, S )
      INTEGER N, I
      INTEGER IWORK( * )
      DOUBLE PRECISION S
      S = 0.0D0
      DO 10 I = 1, N
         S = S + IWORK( I )
   10 CONTINUE
      RETURN
      END
