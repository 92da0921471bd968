      subroutine gsum(e3, sum, ijk, mpq, n, erinn)
      integer mpq, n, i, nq, ijk(n)
      double precision e3(*), sum(mpq,*), erinn
      do 10 i = 1, n
        nq = ijk(i)
        erinn = erinn + sum(1, nq) * e3(i)
   10 continue
      end

      subroutine accum(e, sabc, nabc, n)
      integer nabc, n, m
      double precision e(nabc), sabc(*)
      sabc(n) = 0.d0
      do 20 m = 1, nabc
        sabc(n) = sabc(n) + e(m)
   20 continue
      end
