subroutine scale(n, x, y)
  implicit none
  integer :: n, i
  real :: x(n), y(n)

  do i = 1, n
    y(i) = 2.0 * x(i)
  end do
end subroutine
