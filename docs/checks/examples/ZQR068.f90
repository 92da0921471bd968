subroutine driver()
  implicit none
  real :: x(10)
  call fill(x, 10)
end subroutine driver
