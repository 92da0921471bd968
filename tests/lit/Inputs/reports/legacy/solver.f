      subroutine solve(a, n)
      integer n
      real a(n), b(10)
      equivalence (a(1), b(1))
      data b /10*0.0/
      a(1) = b(1)
      end
