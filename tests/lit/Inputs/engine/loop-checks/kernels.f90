! Loops with and without loop-carried dependences, not annotated.
subroutine kernels(y, x, n, s)
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: y(n)
  real, intent(in) :: x(n)
  real, intent(out) :: s
  integer :: i
  do i = 1, n
    y(i) = 2.0 * x(i) + y(i)
  end do
  s = 0
  do i = 1, n
    s = s + x(i)
  end do
  do i = 2, n
    y(i) = y(i - 1) * x(i)
  end do
end subroutine kernels
