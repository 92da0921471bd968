! Blanks mean nothing in fixed form: inside a number, before an exponent or
! a part that starts with "_", and at the end of a line that stops before
! column 72 where a number or an operator's dot goes on.
#define NAME vwn
      subroutine NAME _d2(v, n)
      integer n, i, leri, lt
      parameter (leri= 129 600)
      double precision v(n), dx
      logical l
      dx = 7.8357401095707 d-16 + 1.0 d0
      do 10 i = 1, n
        v(i) = v(i)*(7.0d0
     1  5*v(i) + 3.75d0)/dx
        l = i.eq.leri.or.v(i).eq.4.
     &  and.i.gt.2
        l = l.or.v(i).eq.4.
     &and.i.gt.3
        if (l) call use_k(leri, k_
     &      x1)
        lt = i
        l = l.or.
     &lt.gt.n
   10 continue
      end
