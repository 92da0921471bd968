! A loop without its end.
program noend
  integer :: i
  real :: x
  do i = 1, 10
    x = x + i
end program
