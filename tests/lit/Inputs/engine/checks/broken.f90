subroutine broken(x)
  real :: x
  x = = 1
end subroutine broken
