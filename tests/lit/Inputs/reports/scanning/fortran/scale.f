C     Scales the columns of a matrix and sums their norms.
C     Fixed form: these comment lines hold words such as do and end
C     that are not code.
*     Another comment style.
      subroutine scale(m, n, a, lda, s, total)
      integer m, n, lda
      double precision a(lda,n), s(n), total
      integer i, j
c     every column
      total = 0.0d0
      do 20 j = 1, n
         do 10 i = 1, m
            a(i,j) = s(j)*a(i,j)
   10    continue
         total = total + s(j)
   20 continue
      return
      end
