subroutine fall(n, v, dt)
  use constants
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: v(n)
  real, intent(in) :: dt
  v = v + g * dt
end subroutine fall
