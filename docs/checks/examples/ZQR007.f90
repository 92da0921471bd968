subroutine scale(n, x)
  integer :: n
  real :: x(n)
  do i = 1, n
    x(i) = 2.0 * x(i)
  end do
end subroutine scale
