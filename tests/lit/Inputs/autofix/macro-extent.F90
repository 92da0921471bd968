#define N 10
#ifndef M
#define M 3
#endif
program main
  real :: a(N)
  call fill(a)
  print '(f6.1)', sum(a)
end program

subroutine fill(a)
  real :: a(N)
  integer :: i
#ifdef FAST
  do i = 1, N
    a(i) = 0.0
  end do
#else
  do i = 1, N
    a(i) = real(M)
  end do
#endif
end subroutine
