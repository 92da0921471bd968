subroutine store(x)
  implicit none
  real, intent(in) :: x
  real :: last
  common /state/ last
  last = x
end subroutine store
