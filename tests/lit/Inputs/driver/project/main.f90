program main
  use geometry
  implicit none
  integer :: i
  real :: total
  total = 0
  do i = 1, 10
    total = total + area(real(i))
  end do
  print *, total
end program main
