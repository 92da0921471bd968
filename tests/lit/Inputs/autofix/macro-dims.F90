#define NX 16
program macro_dims
  implicit none
  real :: a(NX), b(NX)
  integer :: i
  b = 1.5
  do i = 1, NX
    a(i) = 2.0 * b(i)
  end do
  print '(f8.2)', sum(a)
end program
