subroutine step(n, u)
  use missing_physics
  implicit none
  integer, intent(in) :: n
  real, intent(inout) :: u(n)
  u = u * 2.0
end subroutine step
