program driver
  use ops, only: axpy
  implicit none
  integer, parameter :: n = 4
  double precision :: a(n), b(n)
  call random_number(a)
  b = 0
  call axpy(n, 2.0d0, a, b)
  call axpy(n, 2.0d0, a)
  call axpy(n, 2, a, b)
  call solve(n, a, b)
  call reset
  call solve(n, b, a)
  call report()
contains
  subroutine report()
    print *, b
  end subroutine report
end program driver
