subroutine axpy(n, a, x, y)
  implicit none
  integer, intent(in) :: n
  real, intent(in) :: a, x(n)
  real, intent(inout) :: y(n)
  integer :: i
  do i = 2, n
    y(i) = y(i - 1) + a * x(i)
  end do
end subroutine axpy
