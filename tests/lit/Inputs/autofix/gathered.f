      SUBROUTINE SQ( M, N, A, LDA, IWORK )
      INTEGER M, N, LDA
      INTEGER IWORK( * )
      DOUBLE PRECISION A( LDA, * )
      INTEGER I, J
      DO 20 J = 1, N
         DO 10 I = 1, M
            A( I, J ) = A( I, J ) + IWORK( J*J )
   10    CONTINUE
   20 CONTINUE
      END
