subroutine fall(n, v, dt)
  use physics
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: v(n)
  real, intent(in) :: dt
  integer :: i
  do i = 1, n
    v(i) = v(i) + g * dt
  end do
end subroutine fall
