module constants
  implicit none
  real, parameter :: pi = 3.14159
end module constants

subroutine area(r, a)
  use constants
  implicit none
  real, intent(in) :: r
  real, intent(out) :: a
  a = pi * r * r
end subroutine area
