! Generated code (as computer algebra writes it) fills every line to
! column 72 and goes on in the middle of a name, a number or an operator.
      subroutine split(a, b, n)
      integer n, i
      double precision a(n), b(n)
      do i = 1, n
        b(i) = 1.1120374863094686d+1*a(i)+3.8447462374472113d+0*a(i)+1.6
     1         4733775567609d+0*a(i)+1.7724538509055202d+0*abs(a(i)) +si
     2         n(a(i))*1.6d-2*a(i) +4.492667444378077d-3*a(i)/b(i)*2.0d-
     3         1*a(i)*
     4         *2
      end do
      end
