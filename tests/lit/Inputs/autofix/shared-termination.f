      subroutine zero(a, n, m)
      integer n, m, i, j
      double precision a(n, m)
      do 10 j = 1, m
        do 10 i = 1, n
          a(i, j) = 0.d0
10    continue
      end

      subroutine sweep(a, n, m)
      integer n, m, i, j
      double precision a(n, m)
      do 20 j = 2, m
        do 20 i = 1, n
          a(i, j) = a(i, j) + a(i, j - 1)
20    continue
      end
