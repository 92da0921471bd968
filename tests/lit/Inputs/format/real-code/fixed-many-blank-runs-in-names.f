      SUBROUTINE S(N)
      INTEGER N, ABC
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      A B C = N
      END
