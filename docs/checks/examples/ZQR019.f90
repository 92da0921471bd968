subroutine spread(x, y)
  implicit none
  real, intent(inout) :: x(1000)
  real, intent(in) :: y(4)
  integer :: i, j
  do i = 1, 1000
    do j = 1, 4
      x(i) = x(i) + y(j)
    end do
  end do
end subroutine spread
