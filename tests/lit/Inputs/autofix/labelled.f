      PROGRAM LAB
      INTEGER N
      PARAMETER (N = 40)
      DOUBLE PRECISION A(N,N), B(N,N), C(N,N,4), S
      INTEGER I, J, K
      DO 5 J = 1, N
         DO 5 I = 1, N
            B(I,J) = DBLE(I + 2*J)
    5 CONTINUE
C     Shared terminal label, rows innermost.
      DO 10 I = 1, N                                                    LAB00110
         DO 10 J = 1, N                                                 LAB00120
            A(I,J) = 2.0D0 * B(I,J) + 1.0D0
   10 CONTINUE
C     Own labels and a continued header.
      DO 30 I = 1,
     &          N
         DO 20 J = 1, N
            A(I,J) = A(I,J) + B(I,J)
   20    CONTINUE
   30 CONTINUE
C     Three loops deep.
      DO 60 K = 1, 4
         DO 50 I = 1, N
            DO 40 J = 1, N
               C(I,J,K) = A(I,J) * DBLE(K)
   40       CONTINUE
   50    CONTINUE
   60 CONTINUE
      DO 70 K = 1, 4
         DO 70 I = 1, N
            DO 70 J = 1, N
               C(I,J,K) = C(I,J,K) + A(I,J) * B(I,J)
   70 CONTINUE
C     A comment line inside the continued header: reported, not rewritten.
      DO 90 I = 1,
C        the rows
     &          N
         DO 90 J = 1, N
            A(I,J) = A(I,J) - B(I,J)
   90 CONTINUE
      S = 0.0D0
      DO 80 J = 1, N
         DO 80 I = 1, N
            S = S + A(I,J) + C(I,J,2)
   80 CONTINUE
      WRITE(*, '(F20.4)') S
      END
