! Blanks mean nothing in fixed form: inside a number, before an exponent or
! a part that starts with "_", and at the end of a line that stops before
! column 72 where a number, an operator's dot or an if statement's "then"
! goes on. A "#" in column 6 marks a continuation.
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
! Generated code fills every line to column 72 and goes on in the
! middle of a keyword, an operator or a logical constant.
        if (v(i) .gt. dx .and. v(i) .lt. 2*dx .and. v(i) .lt. 3.25*dx) T
     &HEN
          l = i .gt. 200 .and. i .lt. n .and. v(i) .gt. 0.12345d0*dx .an
     &d. l
          l = (i .lt. 2 .and. v(i) .gt. dx) .or. (v(i).lt. 0) .or. .fals
     &e.
        end if
        if (i .gt. 2) TH
     &EN
          l = .true.
        end if
        if (l) print 20, i
   20   format(1x, 'row',
     #         i5)
        lt = i
        l = l.or.
     &lt.gt.n
   10 continue
      end
