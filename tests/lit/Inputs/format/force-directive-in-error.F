#ifndef SECOND
      Subroutine f(a, b,
     &             c)
#else
      Subroutine f_d2(a, b,
     &                c, d)
#endif
      implicit none
      double precision a, b, c
      if (a.eq.1) then
        b = c
      end
