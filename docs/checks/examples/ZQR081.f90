subroutine reset(n, x)
  implicit none
  integer, intent(in) :: n
  real, intent(out) :: x
  print *, n
end subroutine reset
